// "run -" reads standard input through a reader that a stop request ends at once, even while the
// writer keeps the input open and sends nothing (a person at a terminal, a script that waits).
#include <gtest/gtest.h>

#include <csignal>
#include <istream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/program/interrupt.h"
#include "cli/program/interruptible_input.h"

namespace {

struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int ends[2] = {-1, -1};
#ifdef _WIN32
    EXPECT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
#else
    EXPECT_EQ(pipe(ends), 0);
#endif
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    for (const int end : {read_end, write_end}) {
      if (end < 0) continue;
#ifdef _WIN32
      _close(end);
#else
      close(end);
#endif
    }
  }
  void Write(const std::string& text) const {
#ifdef _WIN32
    EXPECT_EQ(_write(write_end, text.data(), static_cast<unsigned>(text.size())),
              static_cast<int>(text.size()));
#else
    EXPECT_EQ(write(write_end, text.data(), text.size()), static_cast<ssize_t>(text.size()));
#endif
  }
};

TEST(InterruptibleInput, GivesTheLinesThenEndsOnAStopRequest) {
  const vexo_cli::ScopedInterruptHandler handler;
  const Pipe input;
  vexo_cli::InterruptibleInputBuffer buffer(input.read_end);
  std::istream in(&buffer);

  input.Write("servo on 1\nstate 1\n");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "servo on 1");
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "state 1");

  // The writer keeps the pipe open and sends nothing: only the request ends the read.
  std::raise(SIGINT);
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_EQ(vexo_cli::CurrentStopRequest(), vexo_cli::StopRequest::kInterrupt);
}

TEST(InterruptibleInput, EndsWhereTheInputEnds) {
  const vexo_cli::ScopedInterruptHandler handler;
  Pipe input;
  vexo_cli::InterruptibleInputBuffer buffer(input.read_end);
  std::istream in(&buffer);
  input.Write("list");
#ifdef _WIN32
  _close(input.write_end);
#else
  close(input.write_end);
#endif
  input.write_end = -1;
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "list");
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_FALSE(vexo_cli::InterruptRequested());
}

}  // namespace
