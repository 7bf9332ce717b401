// The built program stopped by a signal from another process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/winapi/dynamic_library.h"
#include "tests/support/file_text.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;
using ::testing::HasSubstr;

// The built program stopped from outside, as a test runner, a closed terminal or a closed pipe
// would stop it: it closes the network before it ends, which the simulated library tells in its
// device log (ZERKA_SIM_DEVICE_LOG), and reports the request in its exit status. POSIX only:
// Windows has no signals to send to another process; its console events need a console, which a
// test run does not have (the handlers' requests are tested in-process, stop_request_test.cpp).
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& args, const std::string& device_log) {
    int in[2];
    int out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    const std::string program = std::string(platform::ExecutableDirectory()) + "/vexo-drive";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      setenv("ZERKA_SIM_DEVICE_LOG", device_log.c_str(), 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~RunningProgram() {
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Reads standard output until it holds `text` (or 20 s pass); what was read.
  std::string ReadUntil(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output_text_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t count = read(output_, buffer, sizeof(buffer));
      if (count <= 0) break;
      output_text_.append(buffer, static_cast<std::size_t>(count));
    }
    return output_text_;
  }
  void Write(const std::string& text) {
    EXPECT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseOutput() {
    close(output_);
    output_ = -1;
  }
  void Signal(int signal) { kill(pid_, signal); }

  // The exit status, or -signal when a signal ended the process, or -1000 when it did not end
  // within 10 s.
  int WaitForEnd() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1000;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool ended_ = false;
  std::string output_text_;
};

struct OutsideStopCase {
  const char* name;
  int signal;
  int status;
};

class StoppedFromOutside : public ::testing::TestWithParam<OutsideStopCase> {};

TEST_P(StoppedFromOutside, WatchClosesTheNetworkBeforeItEnds) {
  SimHarness sim(SimHarness::DefaultConfig(), {.open_network = false, .capture_boxes = true});
  const std::string log = sim.config_path() + ".device.log";
  std::remove(log.c_str());
  int status = 0;
  {
    RunningProgram program({"watch", "1", "--period", "20"}, log);
    // A row after the header: the network is up and the watch runs. Its time is not matched: on a
    // loaded machine the first row may be stamped a millisecond late.
    ASSERT_THAT(program.ReadUntil(",1,OP,"), HasSubstr(",1,OP,"));
    program.Signal(GetParam().signal);
    status = program.WaitForEnd();
  }
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(test_support::FileText(log), "load\nunload\n");
  std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedFromOutside,
                         ::testing::Values(OutsideStopCase{"SIGTERM", SIGTERM, 143},
                                           OutsideStopCase{"SIGHUP", SIGHUP, 129},
                                           OutsideStopCase{"SIGINT", SIGINT, 0}),
                         [](const ::testing::TestParamInfo<OutsideStopCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// "vexo-drive watch 1 | head -n 3": the reader goes away, the watch ends with status 0 and the
// network is closed.
TEST(StoppedFromOutside, ClosedPipeEndsWatchWithSuccess) {
  SimHarness sim(SimHarness::DefaultConfig(), {.open_network = false, .capture_boxes = true});
  const std::string log = sim.config_path() + ".device.log";
  std::remove(log.c_str());
  int status = 0;
  {
    RunningProgram program({"watch", "1", "--period", "10"}, log);
    ASSERT_THAT(program.ReadUntil(",1,OP,"), HasSubstr(",1,OP,"));
    program.CloseOutput();
    status = program.WaitForEnd();
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(test_support::FileText(log), "load\nunload\n");
  std::remove(log.c_str());
}

// "run -" waiting for its next line ends at once on Ctrl-C, although its input stays open.
TEST(StoppedFromOutside, RunFromInputEndsWhileWaitingForALine) {
  SimHarness sim(SimHarness::DefaultConfig(), {.open_network = false, .capture_boxes = true});
  const std::string log = sim.config_path() + ".device.log";
  std::remove(log.c_str());
  int status = 0;
  {
    RunningProgram program({"run", "-"}, log);
    program.Write("state 1\n");
    ASSERT_THAT(program.ReadUntil("F-Velocity"), HasSubstr("F-Velocity"));
    program.Signal(SIGINT);
    status = program.WaitForEnd();
  }
  EXPECT_EQ(status, 130);
  EXPECT_EQ(test_support::FileText(log), "load\nunload\n");
  std::remove(log.c_str());
}

}  // namespace
