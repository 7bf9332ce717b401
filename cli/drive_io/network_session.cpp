#include "cli/drive_io/network_session.h"

#include <filesystem>

#include "cli/drive_io/error_text.h"
#include "cli/drive_io/simulated_library.h"
#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/message_box.h"
#include "sdk/bring_up_text.h"
#include "sdk/network_bring_up.h"
#include "sdk/sdk_loader.h"

namespace vexo_cli {
namespace {

namespace bring_up_text = sdk::bring_up_text;
using sdk::bring_up_text::BeforeCode;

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

// The panel's failure texts on the error stream, each code with its meaning.
class StreamReporter final : public sdk::BringUpReporter {
 public:
  StreamReporter(const std::string& library, std::ostream& err, bool& library_loaded)
      : library_(library), err_(err), library_loaded_(library_loaded) {}

  void LibraryNotLoaded() override {
    const std::string reason = platform::LastLibraryLoadFailure();
    err_ << bring_up_text::kLibraryNotLoaded << '\n'
         << "(" << (library_.empty() ? kSdkLibraryName : library_.c_str()) << " could not be loaded"
         << (reason.empty() ? "" : ": " + reason) << ")\n";
  }
  void LibraryLoaded() override {
    library_loaded_ = true;
    SetSimulatedLibraryBoxDisplay(&ShowInProgramBox);
  }
  void DeviceNotLoaded(int32_t error_code) override {
    err_ << BeforeCode(bring_up_text::kDeviceNotLoaded) << WithMeaning(error_code) << '\n';
  }
  void OperationalRefused(int32_t error_code) override {
    err_ << BeforeCode(bring_up_text::kOperationalRefused) << WithMeaning(error_code) << '\n';
  }

 private:
  const std::string& library_;
  std::ostream& err_;
  bool& library_loaded_;
};

}  // namespace

ExitStatus NetworkSession::Open(const std::string& library, std::ostream& err) {
  StreamReporter reporter(library, err, library_loaded_);
  const auto load = [&library] {
    return library.empty() ? LoadSdkLibrary() : LoadSdkLibraryFrom(LibraryPath(library).c_str());
  };
  switch (sdk::BringUpNetwork(load, reporter)) {
    case sdk::BringUpEnd::kLibraryNotLoaded:
      return ExitStatus::kLibraryMissing;
    case sdk::BringUpEnd::kDeviceNotLoaded:
      Close();
      return ExitStatus::kBringUpFailed;
    case sdk::BringUpEnd::kDeviceOpen:
      break;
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
