/*
 * Checks what a bus scan tells the caller: the number of slaves, their 16-byte product records and
 * their station addresses. Expected records are built from the identity constants of the device
 * classes, so a change of field order or byte order shows up. The remaining tests override
 * identity fields, pass indexes outside the topology and inject a false slave count.
 */
#include <gtest/gtest.h>

#include <array>

#include "cia402/cia402.h"
#include "network_fixture.h"
#include "sim/model/bus/sdk_error_codes.h"
#include "sim/model/devices/io_module.h"
#include "sim/model/devices/single_axis_servo.h"

namespace {

using namespace simtest;

// Writes vendor, product code, revision and serial in that order, four bytes each with the lowest
// first. Field f starts at byte 4 * f, so a product code of 0x12345678 fills bytes 4 to 7 with 78
// 56 34 12.
std::array<uint8_t, 16> RecordOf(const zsim::Identity& id) {
  std::array<uint8_t, 16> record{};
  const uint32_t fields[4] = {id.vendor_id, id.product_code, id.revision, id.serial};
  for (int f = 0; f < 4; ++f) {
    for (int b = 0; b < 4; ++b) record[4 * f + b] = static_cast<uint8_t>(fields[f] >> (8 * b));
  }
  return record;
}

TEST(Scan, DefaultTopologyHasFourSlavesWithRecordsAndAddresses) {
  auto network = MakeNetwork(DefaultTopology());
  int32_t count = 0;
  ASSERT_EQ(network->ScanSlaves(count), 0);
  EXPECT_EQ(count, 4);

  std::array<uint8_t, 16> record{};
  ASSERT_EQ(network->ProductRecord(0, record.data()), 0);
  EXPECT_EQ(record, RecordOf(zsim::IoModule::kDefaultIdentity));
  ASSERT_EQ(network->ProductRecord(2, record.data()), 0);
  EXPECT_EQ(record, RecordOf(zsim::SingleAxisServo::kDefaultIdentity));
  ASSERT_EQ(network->ProductRecord(3, record.data()), 0);
  // The program finds the drive by the product code in bytes 4 to 7, little-endian.
  EXPECT_EQ((std::array<uint8_t, 4>{record[4], record[5], record[6], record[7]}),
            (std::array<uint8_t, 4>{0x66, 0x37, 0x32, 0x50}));

  for (int slave = 0; slave < 4; ++slave) {
    uint16_t address = 0;
    ASSERT_EQ(network->StationAddress(slave, address), 0);
    // Addresses follow the slave index, from 0x1001 for slave 0 to 0x1004 for slave 3.
    EXPECT_EQ(address, 0x1001 + slave);
  }
}

TEST(Scan, IdentityOverridesReplaceSingleFields) {
  auto config = DefaultTopology();
  // One value is a hexadecimal string and the other a number, so both spellings are covered.
  config["slaves"][3]["identity"] = {{"product_code", "0x12345678"}, {"serial", 77}};
  auto network = MakeNetwork(config);
  std::array<uint8_t, 16> record{};
  ASSERT_EQ(network->ProductRecord(3, record.data()), 0);
  EXPECT_EQ(record[4], 0x78);
  EXPECT_EQ(record[7], 0x12);
  EXPECT_EQ(record[12], 77);
  std::array<uint8_t, 16> unchanged{};
  // The unmodified network supplies the vendor id, bytes 0 to 3, which the overrides must leave
  // alone.
  auto defaults = MakeNetwork(DefaultTopology());
  ASSERT_EQ(defaults->ProductRecord(3, unchanged.data()), 0);
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 4),
            std::vector<uint8_t>(unchanged.begin(), unchanged.begin() + 4));
}

TEST(Scan, OutOfRangeSlaveIndexesAreRejected) {
  auto network = MakeNetwork(DefaultTopology());
  std::array<uint8_t, 16> record{};
  // The fill pattern shows that a rejected call leaves the caller's record untouched; 0x4242 does
  // the same for the address.
  record.fill(0xEE);
  // Valid indexes run from 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(network->ProductRecord(4, record.data()), zsim::sdk_error::kInvalidSlaveIndex);
  EXPECT_EQ(network->ProductRecord(-1, record.data()), zsim::sdk_error::kInvalidSlaveIndex);
  EXPECT_EQ(network->ProductRecord(0, nullptr), zsim::sdk_error::kInvalidArgument);
  EXPECT_EQ(record[0], 0xEE);
  uint16_t address = 0x4242;
  EXPECT_EQ(network->StationAddress(4, address), zsim::sdk_error::kInvalidSlaveIndex);
  EXPECT_EQ(address, 0x4242);
}

class ScanCountOverride : public testing::TestWithParam<int32_t> {};

TEST_P(ScanCountOverride, IsWhatTheScanReportsWhateverTheTopology) {
  auto config = DefaultTopology();
  config["faults"] = {{"scan_count", GetParam()}};
  auto network = MakeNetwork(config);
  // 99 is none of the injected counts, so a scan that writes nothing fails the test.
  int32_t count = 99;
  network->ScanSlaves(count);
  EXPECT_EQ(count, GetParam());
  // The fault changes the reported number alone; the network still holds its four slaves.
  EXPECT_EQ(network->SlaveCount(), 4);
}

// The negative count has to come through as it is, neither clamped nor replaced.
INSTANTIATE_TEST_SUITE_P(Counts, ScanCountOverride, testing::Values(0, 1, -3));

}  // namespace
