/*
 * Checks what callers see when a slave leaves the bus after a configured number of cycles. The
 * fixture gives the IO module and the first servo a limit of 10 cycles and brings the network to
 * state 8, which uses up three of them. The tests count on from there, so Step(7) ends on the last
 * cycle with the slaves present and cycle 11 is the first without them.
 */
#include <gtest/gtest.h>

#include <array>

#include "cia402/pdo_field.h"
#include "network_fixture.h"
#include "sim/model/bus/sdk_error_codes.h"

namespace {

using namespace simtest;
namespace sdk_error = zsim::sdk_error;

class DropOut : public testing::Test {
 protected:
  void SetUp() override {
    auto config = DefaultTopology();
    config["slaves"][kIoSlave]["faults"] = {{"drop_out_after_cycles", 10}};
    config["slaves"][kServoSlave]["faults"] = {{"drop_out_after_cycles", 10}};
    network_ = MakeNetwork(config);
    ASSERT_EQ(network_->RequestAlState(8), 0);  // cycles 1-3
  }
  // Starts from -1, which is no state, so a call that writes nothing shows up as a mismatch.
  int32_t StateOf(int slave) {
    int32_t value = -1;
    network_->AlStateValue(slave, value);
    return value;
  }
  std::unique_ptr<zsim::Network> network_;
};

TEST_F(DropOut, SlaveIsPresentForExactlyItsCyclesThenShowsNoStateWithError) {
  network_->Step(7);
  EXPECT_EQ(StateOf(kIoSlave), 8);
  network_->Step(1);
  // The state bits are zero and only the error bit, 0x10, is set.
  EXPECT_EQ(StateOf(kIoSlave), 0x10);
  EXPECT_EQ(StateOf(2), 8) << "the other slaves stay";
}

TEST_F(DropOut, BuffersStopExchangingAndCallsFail) {
  uint8_t* outputs = network_->OutputBuffer(StationOf(kIoSlave));
  const uint8_t* inputs = network_->InputBuffer(StationOf(kIoSlave));
  pdo::Store<uint16_t>(outputs, 0, 0x0011);
  network_->Step(1);
  ASSERT_EQ(pdo::Load<uint16_t>(inputs, 0), 0x0011);
  network_->Step(7);  // cycle 11: gone
  pdo::Store<uint16_t>(outputs, 0, 0x0022);
  network_->Step(3);
  EXPECT_EQ(pdo::Load<uint16_t>(inputs, 0), 0x0011) << "inputs are frozen";

  std::array<uint8_t, 4> data{};
  EXPECT_EQ(network_->ReadSdo(StationOf(kIoSlave), 0x1018, 1, data), sdk_error::kSlaveLost);
  EXPECT_EQ(network_->SetServo(0, true), sdk_error::kSlaveLost);
  // One lost slave fails the request for the whole network, although the others are still in state
  // 8.
  EXPECT_EQ(network_->RequestAlState(8), sdk_error::kSlaveLost);
}

TEST_F(DropOut, ServoOnEndsWhenTheSlaveDropsOutNotAtItsBound) {
  network_->Step(6);  // 9 cycles done; the servo would be enabled in cycle 12, it drops in 11
  EXPECT_EQ(network_->SetServo(0, true), sdk_error::kSlaveLost);
  // Enabling takes three cycles, here 10, 11 and 12; a count of 11 shows that the call returned in
  // the cycle of the loss.
  EXPECT_EQ(network_->CycleCount(), 11u);
}

TEST_F(DropOut, TransferInFlightWhenTheSlaveDropsFails) {
  network_->Step(5);  // 8 cycles done; a transfer now is served in cycle 11
  std::array<uint8_t, 4> data{};
  EXPECT_EQ(network_->ReadSdo(StationOf(kServoSlave), 0x1018, 1, data), sdk_error::kSlaveLost);
  EXPECT_EQ(network_->CycleCount(), 11u);
}

}  // namespace
