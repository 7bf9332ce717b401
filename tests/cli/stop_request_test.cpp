// Every way a run can be asked to stop ends it like Ctrl-C: the network is closed, and the exit
// status says which request it was. In-process on the virtual clock: the signal is raised at a
// chosen virtual time, so each case happens at the same point on every run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <streambuf>

#include "cli/drive_io/exit_status.h"
#include "cli/program/interrupt.h"
#include "tests/cli/cli_runner.h"
#include "tests/cli/stop_signals.h"

namespace {

using clitest::CliRun;
using clitest::RunCli;
using clitest::ToolOwnsTheNetwork;
using simtest::SimHarness;
using ::testing::HasSubstr;
using ::testing::Not;

// Raises the signal once, when virtual time reaches at_millis, for the harness's lifetime.
class SignalAt {
 public:
  SignalAt(SimHarness& sim, int signal, uint64_t at_millis)
      : sim_(sim), id_(sim.clock().Attach([signal, at_millis, this](uint64_t now_micros) {
          if (!raised_ && now_micros >= at_millis * 1000) {
            raised_ = true;
            std::raise(signal);
          }
        })) {}
  ~SignalAt() { sim_.clock().Detach(id_); }
  SignalAt(const SignalAt&) = delete;
  SignalAt& operator=(const SignalAt&) = delete;

 private:
  SimHarness& sim_;
  bool raised_ = false;
  int id_;
};

using clitest::kStopSignals;
using clitest::SignalCase;

class EachStopRequest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EachStopRequest, EndsAWaitClosingTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const SignalAt signal(sim, GetParam().signal, 1000);
  const CliRun run = RunCli({"run", "-"}, "servo on 1; move abs 1 40000 --wait\nstate 1\n");

  EXPECT_EQ(run.status, GetParam().wait_status) << run.err;
  EXPECT_THAT(run.err, HasSubstr("interrupted: axis 1 was still on its way"));
  EXPECT_THAT(run.err, HasSubstr("-:1: stopped at: move abs 1 40000 --wait (exit status " +
                                 std::to_string(GetParam().wait_status) + ")"));
  EXPECT_THAT(run.out, Not(HasSubstr("state 1")));
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

TEST_P(EachStopRequest, EndsAWatchClosingTheNetwork) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const SignalAt signal(sim, GetParam().signal, 250);
  const CliRun run = RunCli({"watch", "1", "--period", "100"});

  EXPECT_EQ(run.status, GetParam().watch_status) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 4) << run.out;  // header, 0-200 ms
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Signals, EachStopRequest, ::testing::ValuesIn(kStopSignals),
                         [](const ::testing::TestParamInfo<SignalCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A signal while the network comes up (the AL state change takes bus cycles) stops the run before
// a single command goes out: the axis is never switched on.
TEST(StopRequest, DuringBringUpNoCommandIsSent) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  const SignalAt signal(sim, SIGINT, 1);
  const CliRun run = RunCli({"move", "abs", "1", "100", "--wait"});

  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_THAT(run.err, HasSubstr("stopped during bring-up: no command was sent"));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

// An output whose reader went away: every write after the first `lines` line ends fails.
class ClosingBuffer : public std::streambuf {
 public:
  explicit ClosingBuffer(int lines) : lines_left_(lines) {}

 protected:
  int_type overflow(int_type c) override {
    if (lines_left_ <= 0) return traits_type::eof();
    if (c == '\n') --lines_left_;
    return c;
  }

 private:
  int lines_left_;
};

// "vexo-drive watch 1 | head -n 3": when the output is closed the watch ends at once, with
// status 0, and closes the network; it does not stream on into nothing until its duration.
TEST(StopRequest, ClosedOutputEndsAWatchWithSuccess) {
  SimHarness sim(SimHarness::DefaultConfig(), ToolOwnsTheNetwork());
  ClosingBuffer closing(3);
  std::ostream out(&closing);
  std::ostringstream err;
  vexo_cli::Streams streams{out, err, nullptr, false};
  const uint64_t start = sim.clock().NowMicros();

  const int status = vexo_cli::RunVexoDrive({"watch", "1", "--duration", "600000"}, streams);

  EXPECT_EQ(status, 0) << err.str();
  EXPECT_LT(sim.clock().NowMicros() - start, 1000000u);
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
}

}  // namespace
