/*
 * Connects the program under test to the simulated controller library and drives its bus from a
 * virtual clock. Install writes the configuration to a temporary file, names it in the
 * environment, installs the hooks and the clock listener, and opens the network last, since the
 * bring-up depends on all of these. From then on each advance of the clock reaches OnTick, which
 * turns elapsed time into bus steps. The destructor closes the network first, while the hooks
 * still work, and then undoes the rest.
 */
#include "tests/support/sim_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/message_box.h"
#include "sdk/sdk_entry_table.h"
#include "sdk/sdk_loader.h"
#include "sim/facade/zsim_host.h"
#include "tests/support/environment.h"

namespace simtest {

// The harness holds a handle of its own on the library, so that the hooks it installs stay valid
// while the program loads and frees the library around them.
struct SimHarness::Library {
  HMODULE handle = nullptr;
  // Filled by Resolve in the constructor, which throws if one is missing, so none of these is null
  // in a constructed Library.
  zsim_SetWaitHook_t set_wait_hook = nullptr;
  zsim_Step_t step = nullptr;
  zsim_CycleCount_t cycle_count = nullptr;
  zsim_CycleMicros_t cycle_micros = nullptr;
  zsim_LastConfigError_t last_config_error = nullptr;
  zsim_CallCount_t call_count = nullptr;
  zsim_ResetCallCounts_t reset_call_counts = nullptr;
  zsim_DefaultConfig_t default_config = nullptr;
  zsim_SetErrorDisplay_t set_error_display = nullptr;

  Library() {
    handle = platform::LoadLibraryOutsideCurrentDirectory(kSdkLibraryName);
    if (handle == nullptr) {
      throw std::runtime_error(std::string("the simulated controller library ") + kSdkLibraryName +
                               " was not found beside the test executable");
    }
    Resolve(set_wait_hook, "zsim_SetWaitHook");
    Resolve(step, "zsim_Step");
    Resolve(cycle_count, "zsim_CycleCount");
    Resolve(cycle_micros, "zsim_CycleMicros");
    Resolve(last_config_error, "zsim_LastConfigError");
    Resolve(call_count, "zsim_CallCount");
    Resolve(reset_call_counts, "zsim_ResetCallCounts");
    Resolve(default_config, "zsim_DefaultConfig");
    Resolve(set_error_display, "zsim_SetErrorDisplay");
  }
  ~Library() { FreeLibrary(handle); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The function pointer's type is deduced from the member passed in; the name must be that of the
  // matching export, as the cast checks nothing.
  template <typename Function>
  void Resolve(Function& function, const char* name) {
    // Through void (*)(), which converts to any function type without a warning (Windows'
    // FARPROC does not).
    function =
        reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(handle, name)));
    if (function == nullptr) {
      // An exception leaving the constructor means ~Library does not run, so the handle is
      // released here.
      FreeLibrary(handle);
      throw std::runtime_error(std::string(kSdkLibraryName) + " lacks " + name +
                               ": it is not the simulated controller");
    }
  }
};

namespace {

constexpr const char* kConfigVariable = "ZERKA_SIM_CONFIG";

// The library's wait hook. Sleeping on the virtual clock calls OnTick, which steps the bus, so the
// cycles a blocking SDK call waits for are run from inside its own wait.
void SleepOnCurrentClock(uint32_t micros) {
  platform::CurrentClock().SleepMicros(micros);
}

// The library's own boxes go to the program's box, where the harness's recorder (or the test's
// back end) sees them beside the program's, on every system. Without this, on Windows the library
// would show them through user32, as a controller's library does, with nobody to answer.
int ShowInProgramBox(void* owner, const char* text, const char* caption, unsigned type) {
  return platform::ShowMessageBox(static_cast<HWND>(owner), text, caption, type);
}

// Returns the path of a new file holding the text; the caller has to delete it.
std::string WriteTemporaryFile(const std::string& text) {
  // mkstemp needs the six X at the very end and overwrites them in place, so no extension can
  // follow.
  std::string path = (std::filesystem::temp_directory_path() / "zsim_config_XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) throw std::runtime_error("cannot create a temporary configuration file");
  close(fd);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Flushed explicitly so that a failed write is noticed here and not lost when the stream closes.
  if (!file.flush()) throw std::runtime_error("cannot write the temporary configuration file");
  return path;
}

}  // namespace

// Loads the library just for this call. The text is parsed into a JSON value of its own before the
// library is released on return.
nlohmann::json SimHarness::DefaultConfig() {
  Library library;
  return nlohmann::json::parse(library.default_config());
}

SimHarness::SimHarness(nlohmann::json config) : SimHarness(std::move(config), Options{}) {}

SimHarness::SimHarness(nlohmann::json config, Options options) : options_(options) {
  // Indexing an array or a number by a key would throw, so a configuration that is not an object
  // is written as it is.
  if (config.is_object()) config["mode"] = "stepped";
  Install(config.dump(2));
}

SimHarness::SimHarness(RawText raw_config) : SimHarness(std::move(raw_config), Options{}) {}

SimHarness::SimHarness(RawText raw_config, Options options) : options_(options) {
  Install(raw_config.text);
}

void SimHarness::Install(const std::string& config_text) {
  library_ = new Library();
  config_path_ = WriteTemporaryFile(config_text);
  if (const char* previous = std::getenv(kConfigVariable)) {
    // Copied because setting the variable can invalidate the pointer from getenv. The flag keeps a
    // variable that was unset apart from one that was set to nothing.
    had_previous_env_ = true;
    previous_env_ = previous;
  }
  test_support::SetEnvironmentVariableTo(kConfigVariable, config_path_.c_str());

  if (options_.capture_boxes) {
    // The lambda holds this, so the earlier presenter has to be put back before the harness is
    // gone.
    previous_presenter_ =
        platform::SetMessageBoxPresenter([this](const platform::MessageBoxRequest& box) {
          boxes_.push_back({box.owner, box.text, box.caption, box.type});
          // The mask strips icon and button flags: MB_YESNO | MB_ICONQUESTION is 0x24, which
          // leaves 4, MB_YESNO, and is answered IDYES.
          return (box.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        });
  }

  library_->set_wait_hook(&SleepOnCurrentClock);
  library_->set_error_display(&ShowInProgramBox);
  library_->reset_call_counts();
  // The starting point for OnTick, set before attaching so that the first tick counts only time
  // from here on.
  last_tick_micros_ = clock_.NowMicros();
  listener_id_ = clock_.Attach([this](uint64_t now_micros) { OnTick(now_micros); });

  if (options_.open_network) OpenNetwork();
}

SimHarness::~SimHarness() {
  // Comes first because closing may wait for bus cycles, which need the hook and the listener.
  CloseNetwork();
  clock_.Detach(listener_id_);
  // The hooks are cleared while the library is still held; after the delete these pointers may no
  // longer be called.
  library_->set_wait_hook(nullptr);
  library_->set_error_display(nullptr);
  delete library_;
  if (options_.capture_boxes) platform::SetMessageBoxPresenter(std::move(previous_presenter_));
  if (had_previous_env_) {
    test_support::SetEnvironmentVariableTo(kConfigVariable, previous_env_.c_str());
  } else {
    test_support::RemoveEnvironmentVariable(kConfigVariable);
  }
  std::remove(config_path_.c_str());
}

// Every cycle period of virtual time runs one bus cycle.
void SimHarness::OnTick(uint64_t now_micros) {
  // With a period of 1000, a tick of 2500 runs two cycles and keeps 500; a further 500 then runs a
  // third. Time is neither lost nor rounded.
  const uint64_t elapsed = now_micros - last_tick_micros_;
  last_tick_micros_ = now_micros;
  const uint32_t period = library_->cycle_micros();
  // With a period of zero the loop below would never end. The remainder is dropped too, so that
  // this time does not return later as a burst of cycles.
  if (period == 0) {
    unstepped_micros_ = 0;
    return;
  }
  unstepped_micros_ += elapsed;
  while (unstepped_micros_ >= period) {
    unstepped_micros_ -= period;
    library_->step(1);
  }
}

int32_t SimHarness::OpenNetwork() {
  // The leading :: selects the program's function; without it the method would call itself.
  open_result_ = ::OpenNetwork();
  return open_result_;
}

int32_t SimHarness::CloseNetwork() {
  return IsSdkLibraryLoaded() != 0 ? ::CloseNetwork() : 1;
}

uint64_t SimHarness::CycleCount() const {
  return library_->cycle_count();
}

uint32_t SimHarness::CallCount(const char* entry_point) const {
  return library_->call_count(entry_point);
}

void SimHarness::ResetCallCounts() {
  library_->reset_call_counts();
}

std::string SimHarness::LastConfigError() const {
  return library_->last_config_error();
}

// The condition is tested before the first sleep, so one that already holds costs no time. The
// unsigned difference stays right when timeGetTime wraps: from 0xFFFFFFFE to 3 is 5. With a limit
// of 10 and a step of 5 it is tested at 0, 5, 10 and 15, and then false is returned.
bool WaitFor(const std::function<bool()>& condition, uint32_t max_millis, uint32_t step) {
  const uint32_t start = timeGetTime();
  while (!condition()) {
    if (timeGetTime() - start > max_millis) return false;
    Sleep(step);
  }
  return true;
}

}  // namespace simtest
