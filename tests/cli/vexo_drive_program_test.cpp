// The built program itself: its exit statuses reach the shell, its JSON is one line, and it
// closes the network whatever stops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/winapi/dynamic_library.h"
#include "tests/support/file_text.h"
#include "tests/support/shell_command.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;
using ::testing::HasSubstr;

// Runs the program with the harness's configuration in its environment (the program steps the
// stepped bus itself: it has no wait hook). Returns the exit status.
int RunProgram(const std::string& arguments, std::string& out, std::string& err,
               const std::string& scratch) {
  const std::string program = std::string(platform::ExecutableDirectory()) + "/vexo-drive";
  const std::string command =
      "\"" + program + "\" " + arguments + " >\"" + scratch + ".out\" 2>\"" + scratch + ".err\"";
  const int status = test_support::ExitStatusOfShellCommand(command);
  out = test_support::FileText(scratch + ".out");
  err = test_support::FileText(scratch + ".err");
  std::remove((scratch + ".out").c_str());
  std::remove((scratch + ".err").c_str());
  return status;
}

TEST(VexoDriveProgram, ExitStatusAndJsonReachTheShell) {
  SimHarness sim(SimHarness::DefaultConfig(), {.open_network = false, .capture_boxes = true});
  std::string out;
  std::string err;

  EXPECT_EQ(RunProgram("--json state 1", out, err, sim.config_path()), 0) << err;
  const auto state = nlohmann::json::parse(out);
  EXPECT_EQ(state["al_state"], "OP");
  EXPECT_EQ(state["status_word"], "0x0250");

  EXPECT_EQ(RunProgram("move abs 9 100", out, err, sim.config_path()), 2);
  EXPECT_THAT(err, HasSubstr("Usage: vexo-drive move abs"));
}

}  // namespace
