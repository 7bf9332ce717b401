// A pipe of POSIX file descriptors.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace test_support {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe(ends), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    for (const int end : {read_end, write_end}) {
      if (end < 0) continue;
      close(end);
    }
  }
  void Write(const std::string& text) const {
    EXPECT_EQ(write(write_end, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The writer's end of the input, as a writer that finished.
  void CloseWriteEnd() {
    close(write_end);
    write_end = -1;
  }
};

}  // namespace test_support
