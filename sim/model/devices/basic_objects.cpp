/*
 * Answers SDO access to the identification objects on behalf of a device. Both methods return
 * false for an index that is not theirs, leaving result untouched, so a device can ask here first
 * and then go on to its own objects. The identity is passed in with each upload, while the device
 * type and name are fixed at construction.
 */
#include "sim/model/devices/basic_objects.h"

#include <algorithm>

namespace zsim {

IdentificationObjects::IdentificationObjects(uint32_t device_type, std::string_view name8)
    : device_type_(device_type) {
  // Blanks fill a short name and a long one is cut at 8 characters, so "IO" is stored with six
  // blanks after it.
  std::fill(name_.begin(), name_.end(), static_cast<uint8_t>(' '));
  std::copy_n(name8.begin(), std::min(name8.size(), name_.size()), name_.begin());
}

bool IdentificationObjects::Upload(const Identity& identity, uint16_t index, uint8_t sub,
                                   std::span<uint8_t> data, uint32_t& result) const {
  using namespace cia402;
  switch (index) {
    case obj::kDeviceType:
      result = sub == 0 ? UploadInteger(device_type_, data) : abort_code::kSubIndexMissing;
      return true;
    case obj::kDeviceName:
      if (sub != 0) {
        result = abort_code::kSubIndexMissing;
      } else if (data.size() != name_.size()) {
        result = abort_code::kLengthMismatch;
      } else {
        std::copy(name_.begin(), name_.end(), data.begin());
        result = 0;
      }
      return true;
    case obj::kIdentity:
      switch (sub) {
        // The highest sub-index of the record. The explicit uint8_t matters: UploadInteger takes
        // the width from the type, and a plain 4 would need four bytes.
        case 0:
          result = UploadInteger(uint8_t{4}, data);
          break;
        case 1:
          result = UploadInteger(identity.vendor_id, data);
          break;
        case 2:
          result = UploadInteger(identity.product_code, data);
          break;
        case 3:
          result = UploadInteger(identity.revision, data);
          break;
        case 4:
          result = UploadInteger(identity.serial, data);
          break;
        default:
          result = abort_code::kSubIndexMissing;
          break;
      }
      return true;
    default:
      return false;
  }
}

bool IdentificationObjects::Download(uint16_t index, uint8_t sub, uint32_t& result) const {
  using namespace cia402;
  // Separates an existing sub-index from a missing one: writing identity sub-index 2 gives the
  // read-only code, sub-index 5 the missing one.
  const bool known_sub = index == obj::kIdentity ? sub <= 4 : sub == 0;
  if (index != obj::kDeviceType && index != obj::kDeviceName && index != obj::kIdentity) {
    return false;
  }
  result = known_sub ? abort_code::kReadOnly : abort_code::kSubIndexMissing;
  return true;
}

}  // namespace zsim
