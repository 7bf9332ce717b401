/*
 * Drives a simulated network through AL state requests and checks the states its slaves report,
 * cycle by cycle. Use builds the network, points g_network at it, empties the records and installs
 * StepAndRecord as wait hook. While RequestAlState waits it calls that hook, which steps the bus
 * once and appends one row of slave states to g_states. The hook is a plain function that gets
 * nothing but a time, so it reaches the network and the records through globals, and Use has to
 * run before a request whose rows or hook calls a test checks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "network_fixture.h"
#include "sim/model/bus/sdk_error_codes.h"

namespace {

using namespace simtest;
using zsim::Network;
namespace sdk_error = zsim::sdk_error;

// A host's wait hook that steps the bus and records every slave's AL state value after each cycle.
Network* g_network = nullptr;
std::vector<std::vector<int32_t>> g_states;
int g_hook_calls = 0;

void StepAndRecord(uint32_t micros) {
  ++g_hook_calls;
  EXPECT_EQ(micros, g_network->timing().cycle_micros);
  g_network->Step(1);
  std::vector<int32_t> states;
  for (int slave = 0; slave < g_network->SlaveCount(); ++slave) {
    // Stays -1 if the read fails, so a failure shows up as a wrong row in g_states.
    int32_t value = -1;
    g_network->AlStateValue(slave, value);
    states.push_back(value);
  }
  g_states.push_back(states);
}

class AlState : public testing::Test {
 protected:
  void Use(nlohmann::json config) {
    network_ = MakeNetwork(std::move(config));
    g_network = network_.get();
    g_states.clear();
    g_hook_calls = 0;
    network_->SetWaitHook(&StepAndRecord);
  }
  int32_t StateOf(int slave) {
    int32_t value = -1;
    EXPECT_EQ(network_->AlStateValue(slave, value), 0);
    return value;
  }
  std::unique_ptr<Network> network_;
};

TEST_F(AlState, OperationalIsReachedThroughEveryIntermediateStateOneCycleEach) {
  Use(DefaultTopology());
  EXPECT_EQ(StateOf(0), 1);  // Init after loading
  ASSERT_EQ(network_->RequestAlState(8), 0);
  // One row per cycle, one column per slave: from Init (1) through PreOp (2) and SafeOp (4) to Op
  // (8) takes three cycles.
  const std::vector<std::vector<int32_t>> expected = {{2, 2, 2, 2}, {4, 4, 4, 4}, {8, 8, 8, 8}};
  EXPECT_EQ(g_states, expected);
  EXPECT_EQ(network_->CycleCount(), 3u);
}

TEST_F(AlState, GoingDownWalksBackThroughTheSameStates) {
  Use(DefaultTopology());
  ASSERT_EQ(network_->RequestAlState(8), 0);
  g_states.clear();
  ASSERT_EQ(network_->RequestAlState(2), 0);
  const std::vector<std::vector<int32_t>> expected = {{4, 4, 4, 4}, {2, 2, 2, 2}};
  EXPECT_EQ(g_states, expected);
}

TEST_F(AlState, RequestForTheCurrentStateReturnsAtOnce) {
  Use(DefaultTopology());
  ASSERT_EQ(network_->RequestAlState(1), 0);
  EXPECT_EQ(g_hook_calls, 0);
}

TEST_F(AlState, OnlyInitPreOpSafeOpAndOpCanBeRequested) {
  Use(DefaultTopology());
  for (int32_t state : {0, 3, 5, 16, -1}) {
    EXPECT_EQ(network_->RequestAlState(state), sdk_error::kInvalidArgument) << state;
  }
  EXPECT_EQ(g_hook_calls, 0);
}

TEST_F(AlState, SlaveHeldBelowOpFailsTheRequestWhileTheOthersGoOn) {
  auto config = DefaultTopology();
  config["slaves"][2]["faults"] = {{"max_state", "safeop"}};
  Use(config);
  EXPECT_EQ(network_->RequestAlState(8), sdk_error::kAlStateRefused);
  EXPECT_EQ(StateOf(2), 0x14) << "SafeOp with the error flag";
  uint16_t code = 0;
  ASSERT_EQ(network_->AlStatusCode(2, code), 0);
  EXPECT_EQ(code, 0x0011);  // invalid requested state change
  EXPECT_EQ(StateOf(1), 8);
  EXPECT_EQ(g_hook_calls, 3);  // the refusal shows in the cycle that would have reached Op
  // A state the slave can reach still works, and the new request acknowledges the error.
  EXPECT_EQ(network_->RequestAlState(4), 0);
  EXPECT_EQ(StateOf(2), 4);
  ASSERT_EQ(network_->AlStatusCode(2, code), 0);
  EXPECT_EQ(code, 0);
}

TEST_F(AlState, ASlaveWhoseOutputsStopArrivingFallsToSafeOpOnItsWatchdog) {
  auto config = DefaultTopology();
  config["slaves"][kDriveSlave]["faults"] = {{"outputs_lost_after_cycles", 10}};
  Use(config);
  ASSERT_EQ(network_->RequestAlState(8), 0);
  // The request above already ran 3 cycles, so this ends at cycle 109: 10 with outputs and 99
  // without.
  network_->Step(10 + 99 - 3);
  EXPECT_EQ(StateOf(kDriveSlave), 8) << "the watchdog has not run out yet";
  network_->Step(1);  // 100 cycles of 1 ms without outputs
  EXPECT_EQ(StateOf(kDriveSlave), 0x14);
  uint16_t code = 0;
  ASSERT_EQ(network_->AlStatusCode(kDriveSlave, code), 0);
  EXPECT_EQ(code, 0x001B);
  network_->Step(50);
  EXPECT_EQ(StateOf(kDriveSlave), 0x14) << "it stays down until the master acknowledges";
  EXPECT_EQ(StateOf(kServoSlave), 8);
}

TEST_F(AlState, ErrorFlagShowsInBitFourWithTheState) {
  auto config = DefaultTopology();
  config["slaves"][1]["faults"] = {{"error_flag", true}};
  Use(config);
  // The request succeeds: the flag is reported on top of Op, 0x08 + 0x10 = 0x18, and does not
  // count as a refusal.
  ASSERT_EQ(network_->RequestAlState(8), 0);
  EXPECT_EQ(StateOf(1), 0x18);
  EXPECT_EQ(StateOf(0), 0x08);
}

TEST_F(AlState, RefusedOperationalFailsWithTheConfiguredCodeInSafeOp) {
  auto config = DefaultTopology();
  config["faults"] = {{"op_refused_error", -1234}};
  Use(config);
  EXPECT_EQ(network_->RequestAlState(8), -1234);
  // Unlike a slave held back by max_state, these show a plain 4 without the error flag 0x10: here
  // the request as a whole is refused.
  for (int slave = 0; slave < 4; ++slave) EXPECT_EQ(StateOf(slave), 4) << slave;
  EXPECT_EQ(network_->RequestAlState(4), 0);
}

TEST_F(AlState, UnknownSlaveIndexIsAnError) {
  Use(DefaultTopology());
  // A value that is no AL state, to prove that a failed call leaves the output alone.
  int32_t value = 99;
  EXPECT_EQ(network_->AlStateValue(4, value), sdk_error::kInvalidSlaveIndex);
  EXPECT_EQ(network_->AlStateValue(-1, value), sdk_error::kInvalidSlaveIndex);
  EXPECT_EQ(value, 99);
}

// A host whose hook does not advance the bus must not hang the caller.
void HookThatNeverSteps(uint32_t) {
  ++g_hook_calls;
}

TEST_F(AlState, WaitIsBoundedWhenTheHostNeverStepsTheBus) {
  auto config = DefaultTopology();
  config["al_timeout_ms"] = 50;
  Use(config);
  network_->SetWaitHook(&HookThatNeverSteps);
  EXPECT_EQ(network_->RequestAlState(8), sdk_error::kAlStateTimeout);
  // 50 ms at 1 ms per cycle gives 50 waits. The limit counts waits rather than bus cycles, which
  // stay at 0 here.
  EXPECT_EQ(g_hook_calls, 50);
  EXPECT_EQ(network_->CycleCount(), 0u);
}

TEST_F(AlState, WithoutAHookTheCallerStepsTheBusItself) {
  // Bypasses Use so that no hook is installed; the request then runs the three cycles itself.
  network_ = MakeNetwork(DefaultTopology());
  ASSERT_EQ(network_->RequestAlState(8), 0);
  EXPECT_EQ(network_->CycleCount(), 3u);
}

TEST_F(AlState, ClosedNetworkFailsRequestsAndRunsNoCycles) {
  Use(DefaultTopology());
  network_->Close();
  EXPECT_EQ(network_->RequestAlState(8), sdk_error::kDeviceNotLoaded);
  EXPECT_EQ(network_->Step(5), 0u);
}

}  // namespace
