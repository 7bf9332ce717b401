// Who the drive is: its identity object 0x1018, sub-indices 1 to 4.
#pragma once

#include <cstdint>

namespace vexo_cli {

struct DriveIdentity {
  uint32_t vendor_id = 0;
  uint32_t product_code = 0;
  uint32_t revision = 0;
  uint32_t serial = 0;

  bool operator==(const DriveIdentity&) const = default;
};

}  // namespace vexo_cli
