// The object table as the gate of a write: what it refuses, in which words, and the one rule of
// which objects move with the axis.
#include "cia402/object_gate.h"

#include <gtest/gtest.h>

namespace {

using namespace cia402;

struct WriteCase {
  const char* name;
  uint16_t index;
  uint8_t sub;
  int32_t size;  // 0: the table's
  // 64 bits wide so that one field holds the unsigned top 4294967295, the signed bottom
  // -2147483648 and values just outside a range.
  int64_t value;
  const char* refusal;  // "" when the write goes through
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase; failures then print the case name instead of raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class ObjectGate : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ObjectGate, RefusesWhatTheTableDoesNotAllow) {
  const WriteCase& c = GetParam();
  // The whole sentence is compared, so a change of wording in the gate fails here too.
  EXPECT_EQ(CheckWrite(c.index, c.sub, c.size, c.value).refusal, c.refusal);
}

// Limits are tried at the edge: 32768 is one past the top of a signed 16-bit object, 256 one past
// an unsigned byte. 0x7099 is 0x6099 + 2 * 0x800, the same entry for axis 3, and the refusal must
// show the index as asked. The case names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjectGate,
    ::testing::Values(
        WriteCase{"unsigned_takes_its_top", 0x6099, 2, 4, 4294967295, ""},
        WriteCase{"unsigned_refuses_negative", 0x6099, 1, 4, -5,
                  "0x6099:01 homing switch search speed: -5 is outside 0 to 4294967295"},
        WriteCase{"signed_takes_negative", 0x607D, 1, 4, -2147483648LL, ""},
        WriteCase{"signed_refuses_beyond", 0x6098, 0, 2, 32768,
                  "0x6098:00 homing method: 32768 is outside -32768 to 32767"},
        WriteCase{"size_from_the_table", 0x6081, 0, 0, 20000, ""},
        WriteCase{"size_contradicting", 0x6081, 0, 2, 20000,
                  "0x6081:00 profile velocity is 4 bytes, not 2"},
        WriteCase{"another_axis_object", 0x7099, 2, 4, -1,
                  "0x7099:02 homing zero search speed: -1 is outside 0 to 4294967295"},
        WriteCase{"per_axis_entry", 0x200B, 6, 1, 256,
                  "0x200B:06 brake release delay: 256 is outside 0 to 255"},
        WriteCase{"unknown_object", 0x3000, 0, 2, 1,
                  "0x3000:00 is not in the drive's object table, so nothing can check what is "
                  "written to it"},
        WriteCase{"text_object", 0x100A, 0, 0, 1,
                  "0x100A:00 manufacturer software version is a "
                  "text, not a number"}),
    [](const ::testing::TestParamInfo<WriteCase>& param_info) { return param_info.param.name; });

TEST(ObjectGate, SaysTheSignThatContradictsTheTable) {
  EXPECT_EQ(RefuseSign(objects::kHomingSwitchSpeed, true),
            "0x6099:01 homing switch search speed is unsigned, not signed");
  // The same claim of a signed value passes for an object that is signed.
  EXPECT_EQ(RefuseSign(objects::kPositionActual, true), "");
}

TEST(ObjectGate, OnlyProfileObjectsMoveWithTheAxis) {
  // Axes count from 1 and each is 0x800 further on, so axis 2 adds one step: 0x6098 + 0x800 =
  // 0x6898.
  EXPECT_EQ(IndexForAxis(0x6098, 2), 0x6898);
  EXPECT_EQ(IndexForAxis(0x67FF, 6), 0x67FF + 5 * 0x800);
  EXPECT_EQ(IndexForAxis(0x2012, 2), 0x2012) << "the drive's own objects stay";
  EXPECT_EQ(IndexForAxis(0x6898, 2), 0x6898) << "an index already of another axis stays";
  EXPECT_EQ(IndexForAxis(0x1018, 3), 0x1018);
  // Ties each table entry's own per-axis answer to the index rule, so that a new entry cannot
  // disagree with the shift.
  for (const ObjectDescription* object : kObjectTable) {
    EXPECT_EQ(object->PerAxis(), ShiftsWithAxis(object->index)) << object->name;
  }
}

}  // namespace
