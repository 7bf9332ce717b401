// The program's bring-up and tear-down against the simulated controller, with each fault the
// controller can be configured to show.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"
#include "tests/support/environment.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;

// Builds a SimHarness for each case, which opens the network during construction unless told not
// to, and then reads what the bring-up left behind: its result, the recorded message boxes, the
// call counts and the virtual clock. Faults go in through the configuration, either merged into
// the default one or given as raw text. Several tests call CloseNetwork() themselves, so that the
// tear-down can be checked while the harness still exists.
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;

TEST(BringUp, DefaultNetworkGoesOperationalOnVirtualTimeWithoutAnyBox) {
  SimHarness sim;
  EXPECT_EQ(sim.open_result(), 1);
  EXPECT_TRUE(sim.boxes().empty());
  EXPECT_EQ(IsSdkLibraryLoaded(), 1);
  // Init -> PreOp -> SafeOp -> Op, one cycle each, on the virtual clock.
  EXPECT_EQ(sim.clock().NowMicros(), 3000u);
  EXPECT_EQ(sim.CycleCount(), 3u);
  for (int32_t slave = 0; slave < 4; ++slave) {
    // 8 is the AL state code for Op; Init, PreOp and SafeOp are 1, 2 and 4.
    EXPECT_EQ(ecSlv_GetAlState_A(sdk::kNetwork, slave, nullptr), 8) << slave;
  }
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 1u);
  EXPECT_EQ(sim.CallCount("ecNet_SetAlState"), 1u);
  EXPECT_EQ(CloseNetwork(), 1);
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
}

struct FaultCase {
  const char* name;
  nlohmann::json config_patch;  // merged into the default configuration
  // 0 when the device load failed, but still 1 when only the request for Op failed afterwards.
  int32_t open_result;
  std::string message;  // the one box expected
  // 0 when the bring-up ends at the device load and so does not get as far as asking for Op.
  uint32_t set_al_state_calls;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class BringUpFault : public testing::TestWithParam<FaultCase> {};

TEST_P(BringUpFault, ShowsItsMessageOnceAndReportsTheRightResult) {
  const FaultCase& c = GetParam();
  auto config = SimHarness::DefaultConfig();
  // A merge patch joins objects key by key but replaces arrays whole. That is why the cases that
  // give one slave a fault list all four slaves.
  config.merge_patch(c.config_patch);
  SimHarness sim(config);
  EXPECT_EQ(sim.open_result(), c.open_result);
  ASSERT_EQ(sim.boxes().size(), 1u);
  EXPECT_EQ(sim.boxes()[0].text, c.message);
  EXPECT_EQ(sim.boxes()[0].caption, "Error");
  EXPECT_EQ(sim.boxes()[0].type, kErrorBox);
  EXPECT_EQ(sim.boxes()[0].owner, nullptr);
  EXPECT_EQ(sim.CallCount("ecNet_SetAlState"), c.set_al_state_calls);
  EXPECT_EQ(sim.CallCount("ecUtl_ShowError_A"), 1u);

  // Tear-down runs both of its steps whatever the bring-up reached.
  EXPECT_EQ(CloseNetwork(), 1);
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  EXPECT_EQ(sim.boxes().size(), 1u);
}

// The drop-out after one cycle falls inside the three cycles that the walk to Op takes. The name
// of each case becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Faults, BringUpFault,
    testing::Values(
        FaultCase{"DeviceLoadFails",
                  {{"faults", {{"load_device_error", -5}}}},
                  0,
                  "Device Load Fail! error-code = -5",
                  0},
        FaultCase{"OperationalRefused",
                  {{"faults", {{"op_refused_error", -1234}}}},
                  1,
                  "ecNet_SetAlState() function fail! error-code = -1234",
                  1},
        FaultCase{"SlaveStuckInSafeOp",
                  {{"slaves",
                    {{{"type", "io"}, {"faults", {{"max_state", "safeop"}}}},
                     {{"type", "servo"}},
                     {{"type", "servo"}},
                     {{"type", "six_axis_drive"}}}}},
                  1,
                  "ecNet_SetAlState() function fail! error-code = -1041",
                  1},
        FaultCase{"SlaveDropsOutDuringBringUp",
                  {{"slaves",
                    {{{"type", "io"}},
                     {{"type", "servo"}},
                     {{"type", "servo"}},
                     {{"type", "six_axis_drive"}, {"faults", {{"drop_out_after_cycles", 1}}}}}}},
                  1,
                  "ecNet_SetAlState() function fail! error-code = -1033",
                  1}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST(BringUp, BadConfigurationIsExplainedAndFailsTheDeviceLoad) {
  // The value missing after "type" stands on the third line of this text, which is the line the
  // message has to name.
  SimHarness sim(
      SimHarness::RawText{"{\n  \"mode\": \"stepped\",\n  \"slaves\": [ {\"type\": }\n}"});
  EXPECT_EQ(sim.open_result(), 0);
  ASSERT_EQ(sim.boxes().size(), 2u);
  const std::string& explanation = sim.boxes()[0].text;
  EXPECT_NE(explanation.find(sim.config_path() + ": JSON syntax error at line 3"),
            std::string::npos)
      << explanation;
  EXPECT_EQ(sim.boxes()[0].caption, "Simulated controller");
  EXPECT_EQ(sim.boxes()[0].type, kErrorBox);
  // The second box is the program's own report, which shows only the code; the reason is in the
  // box before it.
  EXPECT_EQ(sim.boxes()[1].text, "Device Load Fail! error-code = -1050");
  EXPECT_EQ(sim.CallCount("ecNet_SetAlState"), 0u);
  EXPECT_NE(sim.LastConfigError().find("line 3"), std::string::npos);
}

TEST(BringUp, SemanticConfigurationErrorNamesTheJsonPath) {
  auto config = SimHarness::DefaultConfig();
  // The JSON is well formed here and only the value has the wrong type. Indices in the reported
  // path count from zero, so slaves[2] is the third slave.
  config["slaves"][2]["faults"] = {{"sdo_aborts", {{{"index", "0x6040"}, {"code", "abort"}}}}};
  SimHarness sim(config);
  EXPECT_EQ(sim.open_result(), 0);
  ASSERT_EQ(sim.boxes().size(), 2u);
  EXPECT_NE(sim.boxes()[0].text.find(sim.config_path() +
                                     ": slaves[2].faults.sdo_aborts[0].code: \"abort\" is not an "
                                     "integer"),
            std::string::npos)
      << sim.boxes()[0].text;
  EXPECT_EQ(sim.boxes()[1].text, "Device Load Fail! error-code = -1050");
}

TEST(BringUp, UnreadableConfigurationFileFailsTheDeviceLoad) {
  // The network stays closed at first, so that the path can be redirected before OpenNetwork()
  // loads the configuration.
  SimHarness sim(SimHarness::DefaultConfig(), SimHarness::Options{.open_network = false});
  test_support::SetEnvironmentVariableTo("ZERKA_SIM_CONFIG",
                                         "/nonexistent/zsim.json");  // the harness restores it
  EXPECT_EQ(sim.OpenNetwork(), 0);
  ASSERT_EQ(sim.boxes().size(), 2u);
  EXPECT_NE(sim.boxes()[0].text.find("/nonexistent/zsim.json: cannot open the configuration file"),
            std::string::npos);
  EXPECT_EQ(sim.boxes()[1].text, "Device Load Fail! error-code = -1050");
}

// The inner block destroys the first harness before the second is built. Both loads happen in one
// process, so an error text kept from the first would show up in the second.
TEST(BringUp, NextLoadAfterABadFileStartsClean) {
  {
    SimHarness bad(SimHarness::RawText{"not json"});
    EXPECT_EQ(bad.open_result(), 0);
  }
  SimHarness good;
  EXPECT_EQ(good.open_result(), 1);
  EXPECT_TRUE(good.boxes().empty());
  EXPECT_EQ(good.LastConfigError(), "");
}

}  // namespace
