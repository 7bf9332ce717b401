// Which axis a command means: a drive axis (1-6, the six-axis drive) or an axis of the SDK's own
// motion layer ("sdk:N").
#pragma once

#include <cstdint>
#include <string>

namespace vexo_cli {

struct AxisRef {
  bool sdk = false;
  int32_t number = 0;

  bool operator==(const AxisRef&) const = default;
};

// "1" or "sdk:0", as the command line writes it.
inline std::string AxisName(const AxisRef& axis) {
  return axis.sdk ? "sdk:" + std::to_string(axis.number) : std::to_string(axis.number);
}

// "axis 1" or "SDK axis 0", as the tool's sentences name it.
inline std::string AxisLabel(const AxisRef& axis) {
  return axis.sdk ? "SDK axis " + std::to_string(axis.number)
                  : "axis " + std::to_string(axis.number);
}

}  // namespace vexo_cli
