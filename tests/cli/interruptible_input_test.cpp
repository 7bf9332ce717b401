// "run -" reads standard input through a reader that a stop request ends at once, even while the
// writer keeps the input open and sends nothing (a person at a terminal, a script that waits).
#include <gtest/gtest.h>

#include <csignal>
#include <istream>
#include <string>

#include "cli/program/interrupt.h"
#include "cli/program/interruptible_input.h"
#include "tests/support/pipe.h"

namespace {

using test_support::Pipe;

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
  input.CloseWriteEnd();
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "list");
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_FALSE(vexo_cli::InterruptRequested());
}

}  // namespace
