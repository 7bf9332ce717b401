// sdo read shows SIZE bytes unsigned, or with --signed as a two's complement, for every size:
// an 8-byte value with its top bit set is the case the simulated drive has no object for, so the
// SDK's read is a fake here, in a session the tool opened on the simulated controller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "cli/drive_io/network_session.h"
#include "cli/grammar/command_line.h"
#include "cli/program/dispatch.h"
#include "sdk/ecat_sdk.h"
#include "tests/cli/cli_runner.h"

namespace {

using simtest::SimHarness;

int32_t VEXO_SDK_CALL ReadAllOnesButOne(int32_t, uint16_t, uint16_t, uint8_t, int32_t, int32_t size,
                                        void* data, int32_t*) {
  std::memset(data, 0xFF, static_cast<std::size_t>(size));
  static_cast<uint8_t*>(data)[0] = 0xFE;
  return 1;
}

struct ValueCase {
  std::vector<std::string> args;
  const char* out;
};

class SdoValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SdoValue, IsUnsignedUnlessSignedIsAsked) {
  SimHarness sim(SimHarness::DefaultConfig(), clitest::ToolOwnsTheNetwork());
  std::ostringstream out;
  std::ostringstream err;
  vexo_cli::Streams streams{out, err, nullptr, false};
  vexo_cli::NetworkSession session;
  ASSERT_EQ(session.Open("", err), vexo_cli::ExitStatus::kSuccess) << err.str();
  ecSlv_ReadCoeSdo = &ReadAllOnesButOne;

  const vexo_cli::ParseResult parsed =
      vexo_cli::ParseCommandLine(GetParam().args, vexo_cli::ParseContext::kProgram);
  ASSERT_EQ(parsed.outcome, vexo_cli::ParseResult::Outcome::kCommand) << parsed.text;
  EXPECT_EQ(vexo_cli::ExecuteCommand(parsed.command, session, streams),
            vexo_cli::ExitStatus::kSuccess)
      << err.str();
  EXPECT_EQ(out.str(), GetParam().out);
  session.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SdoValue,
    ::testing::Values(
        ValueCase{{"sdo", "read", "0x2FFF:0", "8"},
                  "0x2FFF:00 = 18446744073709551614 (0xFFFFFFFFFFFFFFFE)\n"},
        ValueCase{{"sdo", "read", "0x2FFF:0", "8", "--signed"},
                  "0x2FFF:00 = -2 (0xFFFFFFFFFFFFFFFE)\n"},
        ValueCase{{"sdo", "read", "0x2FFF:0", "4"}, "0x2FFF:00 = 4294967294 (0xFFFFFFFE)\n"},
        ValueCase{{"sdo", "read", "0x2FFF:0", "1", "--signed"}, "0x2FFF:00 = -2 (0xFE)\n"}));

}  // namespace
