/*
 * Checks how axes map to slaves and how a servo is switched on and off through its axis. The
 * parameterized tests build a network for each axis configuration and compare the axes it reports
 * with the slaves behind them. The servo tests use a stepped network that must first reach state
 * 8. SetServo then runs the cycles it needs itself, so the new power state can be read from the
 * input buffer as soon as it returns.
 */
#include <gtest/gtest.h>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "network_fixture.h"
#include "sim/model/bus/sdk_error_codes.h"

namespace {

using namespace simtest;
namespace sdk_error = zsim::sdk_error;

struct AxisListCase {
  nlohmann::json axes;
  std::vector<uint8_t> list;
  std::vector<int32_t> slaves;  // per listed axis; negative: the SDK error for it
};

void PrintTo(const AxisListCase& c, std::ostream* os) {
  *os << c.axes.dump();
}

class AxisList : public testing::TestWithParam<AxisListCase> {};

TEST_P(AxisList, ReportsTheConfiguredAxesAndTheirSlaves) {
  auto config = DefaultTopology();
  // Null keeps the default axes, while an empty array replaces them with none.
  if (!GetParam().axes.is_null()) config["axes"] = GetParam().axes;
  auto network = MakeNetwork(config);
  EXPECT_EQ(network->AxisList(), GetParam().list);
  for (std::size_t i = 0; i < GetParam().list.size(); ++i) {
    int32_t slave = -99;
    const int32_t error = network->AxisSlave(GetParam().list[i], slave);
    // Folds slave and error into one value, which works because the error codes are negative and
    // slave indexes are not. The unary plus prints the axis as a number instead of a character.
    EXPECT_EQ(error == 0 ? slave : error, GetParam().slaves[i]) << "axis " << +GetParam().list[i];
  }
}

// Plain axis numbers take the servos in list order whatever their value: 1 and 9 get slaves 1 and
// 2, and 100 alone gets slave 1. A third axis finds no servo left. An entry with its own slave is
// not bound to that order.
INSTANTIATE_TEST_SUITE_P(
    Lists, AxisList,
    testing::Values(AxisListCase{nullptr, {0, 1}, {1, 2}},
                    AxisListCase{nlohmann::json::array(), {}, {}},
                    AxisListCase{{0, 1, 2}, {0, 1, 2}, {1, 2, sdk_error::kAxisWithoutSlave}},
                    AxisListCase{{1, 9}, {1, 9}, {1, 2}}, AxisListCase{{100}, {100}, {1}},
                    AxisListCase{{{{"axis", 7}, {"slave", 2}}}, {7}, {2}}));

TEST(MotionLayer, UnknownAxisHasNoSlave) {
  auto network = MakeNetwork(DefaultTopology());
  // No slave has this index, so finding it unchanged shows that the failed calls wrote nothing.
  int32_t slave = -99;
  EXPECT_EQ(network->AxisSlave(2, slave), sdk_error::kUnknownAxis);
  EXPECT_EQ(network->AxisSlave(-1, slave), sdk_error::kUnknownAxis);
  EXPECT_EQ(slave, -99);
}

class Servo : public testing::Test {
 protected:
  void SetUp() override { network_ = MakeNetwork(DefaultTopology()); }
  // Takes a slave index, whereas SetServo takes an axis: by default axis 0 is slave 1 and axis 1
  // is slave 2. The status word is the first 16 bits of the inputs.
  cia402::PowerState PowerStateOf(int slave) {
    const uint8_t* inputs = network_->InputBuffer(StationOf(slave));
    return cia402::DecodePowerState(pdo::Load<uint16_t>(inputs, 0));
  }
  std::unique_ptr<zsim::Network> network_;
};

TEST_F(Servo, OnAndOffReachTheirPowerStateBeforeTheCallReturns) {
  ASSERT_EQ(network_->RequestAlState(8), 0);
  uint64_t before = network_->CycleCount();
  ASSERT_EQ(network_->SetServo(1, true), 0);
  EXPECT_EQ(PowerStateOf(2), cia402::PowerState::kOperationEnabled);
  EXPECT_EQ(network_->CycleCount() - before, 3u);  // through ready to switch on and switched on
  EXPECT_EQ(PowerStateOf(1), cia402::PowerState::kSwitchOnDisabled);

  ASSERT_EQ(network_->SetServo(1, false), 0);
  EXPECT_EQ(PowerStateOf(2), cia402::PowerState::kReadyToSwitchOn);
}

TEST_F(Servo, FailsUnlessTheAxisSlaveIsOperational) {
  EXPECT_EQ(network_->SetServo(0, true), sdk_error::kSlaveNotOperational);
  ASSERT_EQ(network_->RequestAlState(4), 0);
  EXPECT_EQ(network_->SetServo(0, true), sdk_error::kSlaveNotOperational);
  // Both cycles belong to the request for state 4, so neither refused call added one.
  EXPECT_EQ(network_->CycleCount(), 2u) << "a refused call waits for nothing";
}

TEST_F(Servo, FailsForUnknownAxesAndAxesWithoutSlave) {
  auto config = DefaultTopology();
  config["axes"] = {0, 1, 2};
  network_ = MakeNetwork(config);
  ASSERT_EQ(network_->RequestAlState(8), 0);
  EXPECT_EQ(network_->SetServo(3, true), sdk_error::kUnknownAxis);
  EXPECT_EQ(network_->SetServo(2, true), sdk_error::kAxisWithoutSlave);
}

TEST_F(Servo, FailsWhenTheMotionLayerCannotWriteTheServosOutputs) {
  auto config = DefaultTopology();
  // Slave 1 serves axis 0. It still reaches state 8 without an output buffer, so the failure comes
  // from the servo call itself.
  config["slaves"][1]["faults"] = {{"no_buffer", "out"}};
  network_ = MakeNetwork(config);
  ASSERT_EQ(network_->RequestAlState(8), 0);
  EXPECT_EQ(network_->SetServo(0, true), sdk_error::kNoProcessData);
}

}  // namespace
