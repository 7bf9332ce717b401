// The generic object dictionary: lookups, sizes, access rights and checked writes.
#include "sim/model/devices/object_dictionary.h"

#include <array>

#include <gtest/gtest.h>

#include "cia402/cia402.h"

namespace zsim {
namespace {

namespace abort_code = cia402::abort_code;

// Offers a checked read-write variable, a read-only one and a write-only command. The entries
// point at the fixture's members, so a test can see directly whether a write got through.
class ObjectDictionaryTest : public ::testing::Test {
 protected:
  ObjectDictionaryTest() {
    od.AddEntryCount(0x3000, 2);
    od.AddVariable<int32_t>(0x3000, 1, &value, Access::kReadWrite,
                            [](int32_t v) { return v >= -100 && v <= 100; });
    od.AddVariable<uint16_t>(0x3000, 2, &read_only, Access::kReadOnly);
    // The handler reads data[0] on the strength of the declared size of 1. Its result is the abort
    // code, and 0 accepts the write.
    od.Add(0x3001, 0, 1, Access::kWriteOnly, {}, [this](std::span<const uint8_t> data) {
      last_command = data[0];
      return uint32_t{0};
    });
  }
  ObjectDictionary od;
  int32_t value = -7;
  uint16_t read_only = 0xBEEF;
  uint8_t last_command = 0;
};

TEST_F(ObjectDictionaryTest, ValuesTravelLittleEndianInTheirSize) {
  std::array<uint8_t, 4> data{};
  ASSERT_EQ(od.Upload(0x3000, 1, data), 0u);
  // -7 is 0xFFFFFFF9 in two's complement, sent low byte first.
  EXPECT_EQ(data, (std::array<uint8_t, 4>{0xF9, 0xFF, 0xFF, 0xFF}));
  const std::array<uint8_t, 4> fifty = {50, 0, 0, 0};
  ASSERT_EQ(od.Download(0x3000, 1, fifty), 0u);
  EXPECT_EQ(value, 50);
  std::array<uint8_t, 1> count{};
  ASSERT_EQ(od.Upload(0x3000, 0, count), 0u);
  EXPECT_EQ(count[0], 2);
}

TEST_F(ObjectDictionaryTest, RefusalsLeaveTheValueAsItWas) {
  // One above the upper bound of 100, in the right size, so the range check alone can refuse it.
  const std::array<uint8_t, 4> too_big = {101, 0, 0, 0};
  EXPECT_EQ(od.Download(0x3000, 1, too_big), abort_code::kValueRange);
  const std::array<uint8_t, 2> short_write = {1, 0};
  EXPECT_EQ(od.Download(0x3000, 1, short_write), abort_code::kLengthMismatch);
  // Two bytes are the right size for this entry, which leaves the access right as the reason.
  EXPECT_EQ(od.Download(0x3000, 2, short_write), abort_code::kReadOnly);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(read_only, 0xBEEF);
}

TEST_F(ObjectDictionaryTest, MissingObjectsAndSubIndexesAndWrongDirections) {
  std::array<uint8_t, 1> byte{};
  // One index below the first object and one above the last, so the lookup is tried past both
  // ends.
  EXPECT_EQ(od.Upload(0x2FFF, 0, byte), abort_code::kObjectMissing);
  EXPECT_EQ(od.Upload(0x3002, 0, byte), abort_code::kObjectMissing);
  EXPECT_EQ(od.Upload(0x3000, 3, byte), abort_code::kSubIndexMissing);
  // The object is write-only and has sub-index 0 alone, so a write to sub-index 1 must fail for
  // the missing entry.
  EXPECT_EQ(od.Download(0x3001, 1, byte), abort_code::kSubIndexMissing);
  EXPECT_EQ(od.Upload(0x3001, 0, byte), abort_code::kWriteOnly);
  byte[0] = 9;
  EXPECT_EQ(od.Download(0x3001, 0, byte), 0u);
  EXPECT_EQ(last_command, 9);
}

TEST_F(ObjectDictionaryTest, AnEntryCannotBeAddedTwice) {
  // Same index and sub-index as in the constructor: a second entry is refused, not put in place of
  // the first.
  EXPECT_THROW(od.AddVariable<int32_t>(0x3000, 1, &value, Access::kReadWrite),
               std::invalid_argument);
}

}  // namespace
}  // namespace zsim
