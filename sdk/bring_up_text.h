// The failure texts of the bring-up and of the scan of the bus, one wording each: the panel shows
// them in its boxes, filled in by the controller library's own printf, and vexo-drive prints the
// same words with the code and its meaning.
#pragma once

#include <string_view>

namespace sdk::bring_up_text {

inline constexpr const char* kLibraryNotLoaded = "DLL Library Load Fail!";
inline constexpr const char* kDeviceNotLoaded = "Device Load Fail! error-code = %d";
inline constexpr const char* kOperationalRefused =
    "ecNet_SetAlState() function fail! error-code = %d";
inline constexpr const char* kScanFailed = "ecNet_ScanSlaves() fail! error-code = %d";

// The words before the code, "Device Load Fail! error-code = ", for a writer that adds the code
// its own way.
constexpr std::string_view BeforeCode(std::string_view format) {
  return format.substr(0, format.find("%d"));
}

}  // namespace sdk::bring_up_text
