// The shape of the table tests that check what commands report: a sequence of tool lines run in one
// session on the virtual clock, against a drive whose configuration a case may change, and what the
// run must end with.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "cli/drive_io/exit_status.h"
#include "tests/cli/cli_runner.h"

namespace clitest {

using ConfigChange = std::function<void(nlohmann::json&)>;

inline void NoChange(nlohmann::json&) {}

struct SequenceCase {
  const char* name;
  ConfigChange change;
  const char* sequence;  // given to `run -`
  vexo_cli::ExitStatus status;
  const char* out;             // expected in standard output
  const char* err;             // expected in standard error
  const char* never_out = "";  // must not be in standard output ("" for no such check)
};

inline void PrintTo(const SequenceCase& c, std::ostream* os) {
  *os << c.name;
}

struct SequenceRun : CliRun {
  uint64_t virtual_micros = 0;  // the drive's time the run took
  uint32_t unloads = 0;         // how often the tool closed the network
};

// Runs the case's sequence and checks the status and both outputs against it.
inline SequenceRun RunAndCheck(const SequenceCase& c) {
  auto config = simtest::SimHarness::DefaultConfig();
  c.change(config);
  simtest::SimHarness sim(config, ToolOwnsTheNetwork());
  const uint64_t start = sim.clock().NowMicros();
  SequenceRun run{RunCli({"run", "-"}, c.sequence)};
  run.virtual_micros = sim.clock().NowMicros() - start;
  run.unloads = sim.CallCount("ecGn_UnloadDevices");

  EXPECT_EQ(run.status, vexo_cli::ToInt(c.status)) << run.out << run.err;
  EXPECT_THAT(run.out, ::testing::HasSubstr(c.out));
  EXPECT_THAT(run.err, ::testing::HasSubstr(c.err));
  if (c.never_out[0] != '\0') {
    EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr(c.never_out)));
  }
  return run;
}

}  // namespace clitest
