#include "cli/program/session.h"

#include <filesystem>

#include "cli/output/error_text.h"
#include "cli/program/simulated_library.h"
#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/message_box.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"

namespace vexo_cli {
namespace {

// A path the operator gave is made absolute, so that it means the same file to every system's
// loader (a relative path with a directory part is not searched for anywhere).
std::string LibraryPath(const std::string& library) {
  if (library.find_first_of("/\\") == std::string::npos) return library;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(library, error);
  return error ? library : absolute.string();
}

// The simulated controller shows its own boxes (a configuration it cannot use) where its host says;
// a command-line tool has nobody to click OK, so they go to the program's box, which writes them
// to the error stream. A controller's own library lacks the setting and keeps its ways.
int ShowInProgramBox(void* owner, const char* text, const char* caption, unsigned type) {
  return platform::ShowMessageBox(static_cast<HWND>(owner), text, caption, type);
}

}  // namespace

ExitStatus NetworkSession::Open(const std::string& library, std::ostream& err) {
  const bool loaded =
      library.empty() ? LoadSdkLibrary() : LoadSdkLibraryFrom(LibraryPath(library).c_str());
  if (!loaded) {
    const std::string reason = platform::LastLibraryLoadFailure();
    err << "DLL Library Load Fail!\n"
        << "(" << (library.empty() ? kSdkLibraryName : library.c_str()) << " could not be loaded"
        << (reason.empty() ? "" : ": " + reason) << ")\n";
    return ExitStatus::kLibraryMissing;
  }
  library_loaded_ = true;
  SetSimulatedLibraryBoxDisplay(&ShowInProgramBox);

  int32_t error_code = 0;
  if (ecGn_LoadDevice(&error_code) == 0) {
    err << "Device Load Fail! error-code = " << WithMeaning(error_code) << "\n";
    Close();
    return ExitStatus::kBringUpFailed;
  }
  if (ecNet_SetAlState(sdk::kNetwork, sdk::kAlStateOperational, &error_code) == 0) {
    err << "ecNet_SetAlState() function fail! error-code = " << WithMeaning(error_code) << "\n";
  }
  drive_.emplace();
  return ExitStatus::kSuccess;
}

void NetworkSession::Close() {
  drive_.reset();
  if (library_loaded_) {
    SetSimulatedLibraryBoxDisplay(nullptr);
    CloseNetwork();
    library_loaded_ = false;
  }
}

}  // namespace vexo_cli
