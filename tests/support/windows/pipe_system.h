// A pipe of the C runtime's descriptors on Windows, binary, so that the bytes pass unchanged.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <string>

namespace test_support {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    for (const int end : {read_end, write_end}) {
      if (end < 0) continue;
      _close(end);
    }
  }
  void Write(const std::string& text) const {
    EXPECT_EQ(_write(write_end, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
  }
  // The writer's end of the input, as a writer that finished.
  void CloseWriteEnd() {
    _close(write_end);
    write_end = -1;
  }
};

}  // namespace test_support
