// The Linux panel itself, ended from outside as a desktop's log-out, a service manager, a closed
// terminal or Ctrl-C would end it: it closes the network before the process ends, which the
// simulated library tells in its device log (ZERKA_SIM_DEVICE_LOG: "load", then "unload" once),
// and it ends by the signal itself (a shell shows 128 + its number); with the Scope's save dialog
// open (its own nested loop) too; a second signal while it closes ends it at once; and when its
// display goes away. POSIX only; the Windows program's endings are the session's
// (tests/e2e_win32/run_end_session.sh).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/winapi/dynamic_library.h"
#include "tests/support/file_text.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The panel started as a user starts it, with its device log (and a configuration) of its own.
class RunningPanel {
 public:
  // `display`: an X display to show the window on (Qt's X11 platform); empty for Qt's offscreen
  // screen, which needs no display server.
  RunningPanel(const std::string& device_log, const std::string& config,
               const std::string& display = "") {
    const std::string program = std::string(platform::ExecutableDirectory()) + "/Vexo_TestApp";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("ZERKA_SIM_DEVICE_LOG", device_log.c_str(), 1);
      if (config.empty()) {
        unsetenv("ZERKA_SIM_CONFIG");
      } else {
        setenv("ZERKA_SIM_CONFIG", config.c_str(), 1);
      }
      if (display.empty()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
      } else {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", display.c_str(), 1);
        // Qt ends the process without unwinding; what is left then (the desktop bus's buffers)
        // is no leak of the program's.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      }
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~RunningPanel() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  RunningPanel(const RunningPanel&) = delete;
  RunningPanel& operator=(const RunningPanel&) = delete;

  void Signal(int signal) { kill(pid_, signal); }
  pid_t Pid() const { return pid_; }
  bool Running() {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    ended_ = true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return false;
  }
  // The exit status, or -signal when the signal itself ended the process, or -1000 when it had
  // not ended within 20 s.
  int WaitForEnd() {
    const auto end = steady_clock::now() + std::chrono::seconds(20);
    while (steady_clock::now() < end) {
      if (!Running()) return status_;
      std::this_thread::sleep_for(milliseconds(10));
    }
    return -1000;
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// Waits (20 s at most) until the file holds `text`.
bool WaitForText(const std::string& path, const std::string& text) {
  const auto end = steady_clock::now() + std::chrono::seconds(20);
  while (steady_clock::now() < end) {
    if (test_support::FileText(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

struct EndingCase {
  const char* name;
  int signal;
  // Where the panel is when the signal comes: its dialog open, or the bring-up's failure box
  // open before the dialog exists (the network refuses Operational).
  bool during_bring_up_box;
};

class PanelEndedFromOutside : public ::testing::TestWithParam<EndingCase> {};

TEST_P(PanelEndedFromOutside, ClosesTheNetworkOnceAndEndsByTheSignal) {
  const EndingCase& c = GetParam();
  const std::string scratch =
      testing::TempDir() + "panel_ending_" + c.name + "_" + std::to_string(getpid());
  const std::string log = scratch + ".device.log";
  const std::string config = c.during_bring_up_box ? scratch + ".json" : "";
  std::remove(log.c_str());
  if (!config.empty()) {
    std::ofstream(config) << R"({"faults": {"op_refused_error": -1041}})";
  }
  int status = 0;
  {
    RunningPanel panel(log, config);
    ASSERT_TRUE(WaitForText(log, "load\n")) << "the panel never loaded the device";
    // Time for the window (or the bring-up's box) to be up and waiting for the operator.
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_TRUE(panel.Running()) << "the panel ended by itself";
    EXPECT_EQ(test_support::FileText(log), "load\n") << "the network closed before the signal";
    panel.Signal(c.signal);
    status = panel.WaitForEnd();
  }
  EXPECT_EQ(status, -c.signal) << "the process ended by exit(), not by the signal";
  EXPECT_EQ(test_support::FileText(log), "load\nunload\n");
  std::remove(log.c_str());
  if (!config.empty()) std::remove(config.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PanelEndedFromOutside,
    ::testing::Values(EndingCase{"SIGTERM", SIGTERM, false}, EndingCase{"SIGINT", SIGINT, false},
                      EndingCase{"SIGHUP", SIGHUP, false}, EndingCase{"SIGQUIT", SIGQUIT, false},
                      EndingCase{"SIGTERM_over_the_bring_up_box", SIGTERM, true}),
    [](const ::testing::TestParamInfo<EndingCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A virtual X server of the test's own, on a display number nobody holds.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int number = 150; number < 200 && pid_ < 0; ++number) {
      const std::string number_text = std::to_string(number);
      const std::string socket = "/tmp/.X11-unix/X" + number_text;
      if (access(socket.c_str(), F_OK) == 0) continue;
      name_ = ":" + number_text;
      pid_ = fork();
      if (pid_ == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      const auto end = steady_clock::now() + std::chrono::seconds(10);
      while (access(socket.c_str(), F_OK) != 0 && steady_clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(20));
      }
      up_ = access(socket.c_str(), F_OK) == 0;
    }
  }
  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Up() const { return up_; }
  const std::string& Name() const { return name_; }
  // The server goes away under its clients (and takes its socket and lock file with it).
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool up_ = false;
  std::string name_;
};

// The display goes away under the open panel (the X server died, a remote session dropped): Qt's
// X11 platform ends the process with status 1 and unwinds nothing, but the network is closed
// before.
TEST(PanelLosesItsDisplay, ClosesTheNetworkBeforeQtEndsTheProcess) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb (tools/deps.sh wine) here";
  const std::string log =
      testing::TempDir() + "panel_display_lost_" + std::to_string(getpid()) + ".device.log";
  std::remove(log.c_str());
  int status = 0;
  {
    VirtualDisplay display;
    ASSERT_TRUE(display.Up()) << "Xvfb did not come up";
    RunningPanel panel(log, "", display.Name());
    ASSERT_TRUE(WaitForText(log, "load\n")) << "the panel never loaded the device";
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_TRUE(panel.Running()) << "the panel ended by itself";
    display.Stop();
    status = panel.WaitForEnd();
  }
  EXPECT_EQ(status, 1) << "Qt's own status for a broken display connection";
  EXPECT_EQ(test_support::FileText(log), "load\nunload\n");
  std::remove(log.c_str());
}

// xdotool on `display`, given at most 20 s; true when it succeeded.
bool Xdo(const std::string& display, const std::string& arguments) {
  const std::string line =
      "DISPLAY=" + display + " timeout 20 xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// The operator opens the Scope from the window menu and its "Save CSV..." dialog, and leaves it
// open (its own nested loop runs).
bool OpenTheScopesSaveDialog(const std::string& display) {
  return Xdo(display,
             "search --sync --onlyvisible --name '^Vexo_TestApp$' windowfocus --sync sleep 0.5 "
             "key alt+space sleep 0.7 key s") &&
         Xdo(display,
             "search --sync --onlyvisible --name '^Scope$' windowfocus --sync sleep 0.5 "
             "key alt+c") &&
         Xdo(display, "search --sync --onlyvisible --name '^Save As$'");
}

bool HaveXTools() {
  return access("/usr/bin/Xvfb", X_OK) == 0 && access("/usr/bin/xdotool", X_OK) == 0;
}

class PanelWithASaveDialogEndedFromOutside : public ::testing::TestWithParam<EndingCase> {};

TEST_P(PanelWithASaveDialogEndedFromOutside, ClosesItAndTheNetworkOnceAndEndsByTheSignal) {
  if (!HaveXTools()) GTEST_SKIP() << "no Xvfb or xdotool (tools/deps.sh wine) here";
  const EndingCase& c = GetParam();
  const std::string log = testing::TempDir() + "panel_save_dialog_" + c.name + "_" +
                          std::to_string(getpid()) + ".device.log";
  std::remove(log.c_str());
  int status = 0;
  {
    VirtualDisplay display;
    ASSERT_TRUE(display.Up()) << "Xvfb did not come up";
    RunningPanel panel(log, "", display.Name());
    ASSERT_TRUE(WaitForText(log, "load\n")) << "the panel never loaded the device";
    ASSERT_TRUE(OpenTheScopesSaveDialog(display.Name())) << "no save dialog came up";
    ASSERT_TRUE(panel.Running()) << "the panel ended by itself";
    EXPECT_EQ(test_support::FileText(log), "load\n");
    panel.Signal(c.signal);
    status = panel.WaitForEnd();
  }
  EXPECT_EQ(status, -c.signal) << "-1000: still running 20 s after the signal";
  EXPECT_EQ(test_support::FileText(log), "load\nunload\n");
  std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Signals, PanelWithASaveDialogEndedFromOutside,
                         ::testing::Values(EndingCase{"SIGTERM", SIGTERM, false},
                                           EndingCase{"SIGINT", SIGINT, false},
                                           EndingCase{"SIGHUP", SIGHUP, false},
                                           EndingCase{"SIGQUIT", SIGQUIT, false}),
                         [](const ::testing::TestParamInfo<EndingCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// A second request while the first is being served (as when the close hangs) is not queued
// behind it: the process ends by the second signal at once, whatever the first one's close does.
TEST(PanelEndedTwice, ASecondSignalWhileTheFirstIsServedEndsTheProcessAtOnce) {
  const std::string log =
      testing::TempDir() + "panel_second_signal_" + std::to_string(getpid()) + ".device.log";
  std::remove(log.c_str());
  int status = 0;
  {
    RunningPanel panel(log, "");
    ASSERT_TRUE(WaitForText(log, "load\n")) << "the panel never loaded the device";
    std::this_thread::sleep_for(milliseconds(1500));
    ASSERT_TRUE(panel.Running()) << "the panel ended by itself";
    // Both requests are pending before the panel runs again: the second finds the first being
    // served.
    kill(panel.Pid(), SIGSTOP);
    panel.Signal(SIGTERM);
    panel.Signal(SIGINT);
    kill(panel.Pid(), SIGCONT);
    status = panel.WaitForEnd();
  }
  EXPECT_TRUE(status == -SIGTERM || status == -SIGINT) << status;
  EXPECT_EQ(test_support::FileText(log), "load\n") << "the process waited for the close";
  std::remove(log.c_str());
}

}  // namespace
