/*
 * Runs SDO transfers against a simulated network and checks three things about each: the result
 * code, the number of bus cycles it took and what happened to the caller's buffer. A test starts
 * from the default topology, edits its JSON where it needs a latency, a fault or an identity, and
 * only then builds the network from it. It requests AL state 2 before a transfer, because in the
 * initial state a transfer is refused at once. Costs are measured as the difference of two
 * CycleCount readings around the blocking call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "network_fixture.h"
#include "sim/model/bus/sdk_error_codes.h"
#include "sim/model/devices/single_axis_servo.h"

namespace {

using namespace simtest;
namespace abort_code = cia402::abort_code;
namespace sdk_error = zsim::sdk_error;

const uint16_t kServo = StationOf(kServoSlave);

// Reads a four-byte object. The value is assigned only when the result is 0, so a caller can
// preset it and see that a failed read left it alone.
int32_t ReadU32(zsim::Network& network, uint16_t station, uint16_t index, uint8_t sub,
                uint32_t& value) {
  std::array<uint8_t, 4> bytes{};
  const int32_t result = network.ReadSdo(station, index, sub, bytes);
  if (result == 0) std::memcpy(&value, bytes.data(), 4);  // little-endian like the bus
  return result;
}

class SdoLatency : public testing::TestWithParam<int> {};

TEST_P(SdoLatency, TransferTakesExactlyTheConfiguredNumberOfCycles) {
  auto config = DefaultTopology();
  config["sdo_latency_cycles"] = GetParam();
  auto network = MakeNetwork(config);
  ASSERT_EQ(network->RequestAlState(2), 0);
  // Taken after the state request, so that cycles spent on the state change do not count towards
  // the transfer.
  const uint64_t before = network->CycleCount();
  uint32_t product_code = 0;
  ASSERT_EQ(ReadU32(*network, kServo, cia402::obj::kIdentity, 2, product_code), 0);
  EXPECT_EQ(network->CycleCount() - before, static_cast<uint64_t>(GetParam()));
  EXPECT_EQ(product_code, zsim::SingleAxisServo::kDefaultIdentity.product_code);
}

INSTANTIATE_TEST_SUITE_P(Cycles, SdoLatency, testing::Values(1, 3, 7));

// One transfer that must be refused, with the abort code expected for it.
struct AbortCase {
  const char* what;
  // True reads from the slave, false writes to it.
  bool upload;
  uint16_t index;
  uint8_t sub;
  // Length of the span handed to the call; at most 8, the size of the test's buffer.
  std::size_t size;
  uint32_t abort;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const AbortCase& c, std::ostream* os) {
  *os << c.what;
}

class SdoAbort : public testing::TestWithParam<AbortCase> {};

TEST_P(SdoAbort, ReachesTheCallerAfterTheLatencyWithItsCode) {
  auto config = DefaultTopology();
  // The entry names no direction, and both the read row and the write row for 0x607A expect its
  // code.
  config["slaves"][kServoSlave]["faults"]["sdo_aborts"] = {
      {{"index", "0x607A"}, {"sub", 0}, {"code", "0x06090030"}}};
  auto network = MakeNetwork(config);
  ASSERT_EQ(network->RequestAlState(2), 0);
  const AbortCase& c = GetParam();
  // A fill pattern, so that a refused read that stored even one byte shows in the comparison
  // below. For a write it is simply the payload.
  std::array<uint8_t, 8> data{0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
  const std::array<uint8_t, 8> untouched = data;
  const uint64_t before = network->CycleCount();
  const int32_t result = c.upload
                             ? network->ReadSdo(kServo, c.index, c.sub, {data.data(), c.size})
                             : network->WriteSdo(kServo, c.index, c.sub, {data.data(), c.size});
  EXPECT_EQ(static_cast<uint32_t>(result), c.abort) << c.what;
  // A refusal costs the same three cycles as a successful read on the default topology.
  EXPECT_EQ(network->CycleCount() - before, 3u) << c.what;
  EXPECT_EQ(data, untouched) << c.what;
}

// Where the length is not the subject, the size fits the object: 0x6041 gets 2 bytes and 0x607A
// gets 4. A wrong size there could bring the length code instead of the expected one.
INSTANTIATE_TEST_SUITE_P(
    Objects, SdoAbort,
    testing::Values(
        AbortCase{"object missing", true, 0x2345, 0, 4, abort_code::kObjectMissing},
        AbortCase{"sub-index missing", true, 0x1018, 9, 4, abort_code::kSubIndexMissing},
        AbortCase{"read-only", false, 0x6041, 0, 2, abort_code::kReadOnly},
        AbortCase{"length mismatch", true, 0x1018, 2, 2, abort_code::kLengthMismatch},
        AbortCase{"write length mismatch", false, 0x6040, 0, 4, abort_code::kLengthMismatch},
        AbortCase{"injected on write", false, 0x607A, 0, 4, abort_code::kValueRange},
        AbortCase{"injected on read", true, 0x607A, 0, 4, abort_code::kValueRange}));

TEST(Sdo, WrittenValueIsReadBack) {
  auto network = MakeNetwork(DefaultTopology());
  ASSERT_EQ(network->RequestAlState(2), 0);
  // Little-endian 0x80003039: the top bit is set and the bytes differ, so a lost sign bit or a
  // swapped order would show.
  const std::array<uint8_t, 4> written{0x39, 0x30, 0x00, 0x80};
  ASSERT_EQ(network->WriteSdo(kServo, cia402::obj::kTargetPosition, 0, written), 0);
  std::array<uint8_t, 4> read{};
  ASSERT_EQ(network->ReadSdo(kServo, cia402::obj::kTargetPosition, 0, read), 0);
  EXPECT_EQ(read, written);
}

TEST(Sdo, TimeOutOnAnObjectFailsAfterTheTimeOutAndOthersStillWork) {
  auto config = DefaultTopology();
  // 20 ms is checked below as 20 cycles, which holds for a bus cycle of 1 ms.
  config["sdo_timeout_ms"] = 20;
  config["slaves"][kServoSlave]["faults"]["sdo_timeouts"] = {
      {{"index", "0x6064"}, {"direction", "read"}}};
  auto network = MakeNetwork(config);
  ASSERT_EQ(network->RequestAlState(2), 0);
  // A recognisable value that must survive the failed read.
  uint32_t value = 0xDEADBEEF;
  uint64_t before = network->CycleCount();
  EXPECT_EQ(static_cast<uint32_t>(ReadU32(*network, kServo, 0x6064, 0, value)),
            abort_code::kTimeout);
  EXPECT_EQ(network->CycleCount() - before, 20u);
  EXPECT_EQ(value, 0xDEADBEEF);
  // The withdrawn request is gone from the mailbox: the next transfer is served normally.
  before = network->CycleCount();
  EXPECT_EQ(ReadU32(*network, kServo, 0x1018, 1, value), 0);
  EXPECT_EQ(network->CycleCount() - before, 3u);
  EXPECT_EQ(value, zsim::SingleAxisServo::kDefaultIdentity.vendor_id);
}

TEST(Sdo, RefusedInInitWithoutWaiting) {
  auto network = MakeNetwork(DefaultTopology());
  uint32_t value = 0;
  EXPECT_EQ(static_cast<uint32_t>(ReadU32(*network, kServo, 0x1018, 1, value)),
            abort_code::kDeviceState);
  // No state was requested, so the slave is still in its initial state, and the refusal must come
  // before a single cycle has run.
  EXPECT_EQ(network->CycleCount(), 0u);
}

TEST(Sdo, UnknownStationAndBadArgumentsAreSdkErrors) {
  auto network = MakeNetwork(DefaultTopology());
  ASSERT_EQ(network->RequestAlState(2), 0);
  uint32_t value = 0;
  // Neither 0x1005 nor 0 is the address of a slave here, so the answer is an SDK error and not an
  // abort code.
  EXPECT_EQ(ReadU32(*network, 0x1005, 0x1018, 1, value), sdk_error::kUnknownPhysicalAddress);
  EXPECT_EQ(ReadU32(*network, 0x0000, 0x1018, 1, value), sdk_error::kUnknownPhysicalAddress);
  // Nine bytes are too many and an empty span is too few; both are refused as arguments.
  std::array<uint8_t, 9> too_long{};
  EXPECT_EQ(network->ReadSdo(kServo, 0x1018, 1, too_long), sdk_error::kInvalidArgument);
  EXPECT_EQ(network->ReadSdo(kServo, 0x1018, 1, {}), sdk_error::kInvalidArgument);
}

}  // namespace

namespace {

TEST(Sdo, TheIdentityObjectFollowsTheConfiguredIdentity) {
  auto config = simtest::DefaultTopology();
  // Only two fields are given, one as a hexadecimal string and one as a number; the vendor id must
  // keep the device's own value.
  config["slaves"][simtest::kDriveSlave]["identity"] = {{"product_code", "0x12345678"},
                                                        {"serial", 77}};
  auto network = simtest::MakeNetwork(config);
  ASSERT_EQ(network->RequestAlState(2), 0);
  const uint16_t drive = simtest::StationOf(simtest::kDriveSlave);
  // Uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns
  // one.
  const auto read = [&](uint8_t sub) {
    std::array<uint8_t, 4> data{};
    EXPECT_EQ(network->ReadSdo(drive, 0x1018, sub, data), 0);
    return pdo::Load<uint32_t>(data.data(), 0);
  };
  EXPECT_EQ(read(2), 0x12345678u);
  EXPECT_EQ(read(4), 77u);
  EXPECT_EQ(read(1), 0x00005A4Bu) << "what the configuration leaves alone stays the device's";
}

}  // namespace
