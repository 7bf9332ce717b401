// The simulated drive has every object of the object table, on every axis, in the table's size.
#include <gtest/gtest.h>

#include <vector>

#include "cia402/object_table.h"
#include "tests/sim_drive/drive_fixture.h"

namespace zsim::testing {
namespace {

TEST(TableObjects, EachIsInTheDictionaryInItsSizeOnEveryAxis) {
  DriveRig rig;
  for (const cia402::ObjectDescription* object : cia402::kObjectTable) {
    // A visible string is as long as the drive makes it; the table only says what one read asks.
    if (object->IsText()) continue;
    const int axes = object->PerAxis() ? cia402::kAxisCount : 1;
    for (int axis = 1; axis <= axes; ++axis) {
      const uint16_t index =
          object->PerAxis() ? cia402::AxisObject(object->index, axis) : object->index;
      for (int sub = object->sub; sub <= object->last_sub; ++sub) {
        const auto size = static_cast<std::size_t>(object->Size());
        std::vector<uint8_t> exact(size);
        EXPECT_EQ(rig.Drive().SdoUpload(index, static_cast<uint8_t>(sub), exact), 0u)
            << object->name << " of axis " << axis << " at sub-index " << sub;
        std::vector<uint8_t> short_by_one(size - 1);
        EXPECT_EQ(rig.Drive().SdoUpload(index, static_cast<uint8_t>(sub), short_by_one),
                  cia402::abort_code::kLengthMismatch)
            << object->name << " is larger than the table says";
      }
    }
  }
}

}  // namespace
}  // namespace zsim::testing
