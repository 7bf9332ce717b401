#include "cli/session.h"

#include <filesystem>

#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"

namespace vexo_cli {
namespace {

constexpr int32_t kNetwork = 0;
constexpr int32_t kAlStateOperational = 8;

// A path the operator gave is made absolute, so that it means the same file to every system's
// loader (a relative path with a directory part is not searched for anywhere).
std::string LibraryPath(const std::string& library) {
  if (library.find_first_of("/\\") == std::string::npos) return library;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(library, error);
  return error ? library : absolute.string();
}

}  // namespace

ExitStatus NetworkSession::Open(const std::string& library, std::ostream& err) {
  const bool loaded =
      library.empty() ? LoadSdkLibrary() : LoadSdkLibraryFrom(LibraryPath(library).c_str());
  if (!loaded) {
    err << "DLL Library Load Fail!\n";
    if (!library.empty()) err << "(" << library << " could not be loaded)\n";
    return ExitStatus::kLibraryMissing;
  }
  library_loaded_ = true;

  int32_t ErrCode = 0;
  if (ecGn_LoadDevice(&ErrCode) == 0) {
    err << "Device Load Fail! error-code = " << ErrCode << "\n";
    Close();
    return ExitStatus::kBringUpFailed;
  }
  if (ecNet_SetAlState(kNetwork, kAlStateOperational, &ErrCode) == 0) {
    err << "ecNet_SetAlState() function fail! error-code = " << ErrCode << "\n";
  }
  drive_.emplace();
  return ExitStatus::kSuccess;
}

void NetworkSession::Close() {
  drive_.reset();
  if (library_loaded_) {
    CloseNetwork();
    library_loaded_ = false;
  }
}

}  // namespace vexo_cli
