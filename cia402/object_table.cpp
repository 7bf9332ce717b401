/*
 * Looks up one index and sub-index in the object table, folding the axes' profile indexes onto
 * axis 1's first.
 */
#include "cia402/object_table.h"

namespace cia402 {
namespace {

constexpr uint16_t kFirstProfileIndex = 0x6000;

// The index as axis 1's: the six axes' profile objects fold onto the first axis's range.
constexpr uint16_t AxisOneIndex(uint16_t index) {
  // Computed in 32 bits so that the end of the range cannot wrap at 16.
  const uint32_t last = kFirstProfileIndex + uint32_t{kAxisCount} * kAxisIndexStride;
  if (index < kFirstProfileIndex || index >= last) return index;
  return static_cast<uint16_t>(kFirstProfileIndex +
                               (index - kFirstProfileIndex) % kAxisIndexStride);
}

}  // namespace

std::optional<ObjectDescription> FindObject(uint16_t index, uint8_t sub) {
  const uint16_t axis_one = AxisOneIndex(index);
  bool has_entries = false;
  for (const ObjectDescription* object : kObjectTable) {
    if (object->index != axis_one) continue;
    if (sub >= object->sub && sub <= object->last_sub) {
      ObjectDescription found = *object;
      // The copy gets the requested address back, so it describes one entry of the requested axis.
      found.index = index;
      found.sub = sub;
      found.last_sub = sub;
      return found;
    }
    has_entries = has_entries || object->sub >= 1;
  }
  // 0x200A has entries 1 to 6 only, so its sub-index 0 is answered here.
  if (sub == 0 && has_entries) {
    return ObjectDescription{index, 0, 0, ValueType::kU8, "highest sub-index", ""};
  }
  return std::nullopt;
}

}  // namespace cia402
