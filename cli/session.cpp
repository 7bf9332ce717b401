#include "cli/session.h"

#include <filesystem>

#include "cli/error_text.h"
#include "cli/load_failure.h"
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
    const std::string reason = LastLibraryLoadFailure();
    err << "DLL Library Load Fail!\n"
        << "(" << (library.empty() ? kSdkLibraryName : library.c_str()) << " could not be loaded"
        << (reason.empty() ? "" : ": " + reason) << ")\n";
    return ExitStatus::kLibraryMissing;
  }
  library_loaded_ = true;

  int32_t ErrCode = 0;
  if (ecGn_LoadDevice(&ErrCode) == 0) {
    err << "Device Load Fail! error-code = " << WithMeaning(ErrCode) << "\n";
    Close();
    return ExitStatus::kBringUpFailed;
  }
  if (ecNet_SetAlState(kNetwork, kAlStateOperational, &ErrCode) == 0) {
    err << "ecNet_SetAlState() function fail! error-code = " << WithMeaning(ErrCode) << "\n";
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
