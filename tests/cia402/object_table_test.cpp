// The object table answers for the objects the drive has, at every axis's index, and for nothing
// else; each object is described once.
#include "cia402/object_table.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using cia402::FindObject;
using cia402::ObjectDescription;
using cia402::ValueType;

struct LookupCase {
  uint16_t index;
  uint8_t sub;
  int32_t size;  // 0: not in the table
  // Not looked at when size is 0, since the lookup then has nothing to compare.
  bool is_signed;
};

class ObjectLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ObjectLookup, GivesSizeAndSignOfTheObjectsTheDriveHas) {
  const LookupCase& c = GetParam();
  const std::optional<ObjectDescription> found = FindObject(c.index, c.sub);
  if (c.size == 0) {
    // The streamed name is evaluated only when the expectation fails, that is when an object was
    // found, so the empty optional is not dereferenced.
    EXPECT_FALSE(found) << found->name;
    return;
  }
  // ASSERT rather than EXPECT: the lines below dereference the result, so the test must stop here
  // if it is empty.
  ASSERT_TRUE(found);
  // The result carries the index asked for, also for another axis: 0x6881 comes back as 0x6881,
  // not as axis 1's 0x6081.
  EXPECT_EQ(found->index, c.index);
  EXPECT_EQ(found->sub, c.sub) << "the entry asked for, not the first of its object";
  EXPECT_EQ(found->Size(), c.size) << found->name;
  EXPECT_EQ(found->IsSigned(), c.is_signed) << found->name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ObjectLookup,
    ::testing::Values(LookupCase{0x6081, 0, 4, false},  // profile velocity, axis 1
                      LookupCase{0x6881, 0, 4, false},  // axis 2
                      LookupCase{0x8881, 0, 4, false},  // axis 6
                      LookupCase{0x9081, 0, 0, false},  // there is no axis 7
                      LookupCase{0x6064, 0, 4, true}, LookupCase{0x6098, 0, 2, true},
                      LookupCase{0x6099, 1, 4, false}, LookupCase{0x6899, 2, 4, false},
                      LookupCase{0x6099, 0, 1, false},  // the record's entry count
                      LookupCase{0x6099, 3, 0, false}, LookupCase{0x607E, 0, 1, false},
                      LookupCase{0x6060, 0, 1, true}, LookupCase{0x200A, 6, 2, false},
                      LookupCase{0x200A, 7, 0, false}, LookupCase{0x200A, 0, 1, false},
                      LookupCase{0x2030, 3, 4, true}, LookupCase{0x2012, 0, 2, false},
                      LookupCase{0x2012, 1, 0, false}, LookupCase{0x1018, 2, 4, false},
                      LookupCase{0x1018, 0, 1, false}, LookupCase{0x100A, 0, 8, false},
                      LookupCase{0x3000, 0, 0, false}, LookupCase{0x6000, 0, 0, false}),
    [](const ::testing::TestParamInfo<LookupCase>& param_info) {
      // This index is the row's position in the list, not the object's index. Objects such as
      // 0x6099 occur in several rows, and GoogleTest does not accept two tests of one name.
      return "case" + std::to_string(param_info.index);
    });

TEST(ObjectTable, DescribesEachObjectOnce) {
  std::set<std::pair<uint16_t, uint8_t>> seen;
  for (const ObjectDescription* object : cia402::kObjectTable) {
    // A description covers the sub-indices from sub to last_sub; a reversed pair would make the
    // loop below run zero times and pass unnoticed.
    ASSERT_LE(object->sub, object->last_sub) << object->name;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop if
    // last_sub were 255.
    for (int sub = object->sub; sub <= object->last_sub; ++sub) {
      // insert reports false for a pair already present, so two descriptions that overlap in even
      // one sub-index fail here.
      EXPECT_TRUE(seen.insert({object->index, static_cast<uint8_t>(sub)}).second)
          << object->name << " at sub-index " << sub;
      // Looking up each covered entry must lead back to this description; the names are compared
      // as text, not as pointers.
      const std::optional<ObjectDescription> found =
          FindObject(object->index, static_cast<uint8_t>(sub));
      ASSERT_TRUE(found) << object->name;
      EXPECT_STREQ(found->name, object->name);
    }
  }
}

TEST(ObjectTable, RangesFollowSizeAndSign) {
  // Only the type matters to the range, so the other fields are left zero or empty.
  const ObjectDescription u8{0, 0, 0, ValueType::kU8, "", ""};
  const ObjectDescription i16{0, 0, 0, ValueType::kI16, "", ""};
  const ObjectDescription u32{0, 0, 0, ValueType::kU32, "", ""};
  const ObjectDescription i32{0, 0, 0, ValueType::kI32, "", ""};
  // Both ends are compared as one pair of int64_t, the width that holds the unsigned 32-bit top as
  // well as the signed 32-bit bottom.
  EXPECT_EQ(std::make_pair(u8.Lowest(), u8.Highest()), std::make_pair(int64_t{0}, int64_t{255}));
  EXPECT_EQ(std::make_pair(i16.Lowest(), i16.Highest()),
            std::make_pair(int64_t{-32768}, int64_t{32767}));
  EXPECT_EQ(std::make_pair(u32.Lowest(), u32.Highest()),
            std::make_pair(int64_t{0}, int64_t{4294967295}));
  EXPECT_EQ(std::make_pair(i32.Lowest(), i32.Highest()),
            std::make_pair(int64_t{-2147483648}, int64_t{2147483647}));
}

}  // namespace
