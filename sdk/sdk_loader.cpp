#include "sdk/sdk_loader.h"

#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/message_box.h"
#include "sdk/bring_up_text.h"
#include "sdk/ecat_sdk.h"
#include "sdk/network_bring_up.h"
#include "sdk/sdk_entry_table.h"
#include "sdk/sdk_network.h"

namespace {

HMODULE g_library = nullptr;

// Every slot empty: a call through one then reports ErrSdkEntryMissing instead of jumping into a
// library that is no longer mapped.
void EmptyAllSlots() {
  for (const SdkEntry* entry = SdkEntryTable; entry->slot != nullptr; ++entry) {
    entry->slot->Assign(nullptr);
  }
}

}  // namespace

bool LoadSdkLibrary() {
  return LoadSdkLibraryFrom(kSdkLibraryName);
}

bool LoadSdkLibraryFrom(const char* file_name) {
  // A second load gives up the handle it holds first, so that no reference is leaked.
  UnloadSdkLibrary();
  g_library = platform::LoadLibraryOutsideCurrentDirectory(file_name);
  if (g_library == nullptr) return false;
  for (const SdkEntry* entry = SdkEntryTable; entry->slot != nullptr; ++entry) {
    entry->slot->Assign(
        reinterpret_cast<sdk::SlotBase::RawFunction>(GetProcAddress(g_library, entry->name)));
  }
  return true;
}

bool UnloadSdkLibrary() {
  if (g_library != nullptr) {
    EmptyAllSlots();
    FreeLibrary(g_library);
    g_library = nullptr;
  }
  return true;
}

int32_t IsSdkLibraryLoaded() {
  return g_library != nullptr ? 1 : 0;
}

void (*SdkLibraryExport(const char* name))() {
  if (g_library == nullptr || name == nullptr) return nullptr;
  // Through void (*)(), the type that converts to any function type without a warning.
  return reinterpret_cast<void (*)()>(GetProcAddress(g_library, name));
}

namespace {

// The panel's failures, as boxes: no main window exists yet, so they have no owner.
class BoxReporter final : public sdk::BringUpReporter {
 public:
  void LibraryNotLoaded() override {
    // The caption is the application's name.
    platform::ShowMessageBox(nullptr, sdk::bring_up_text::kLibraryNotLoaded,
                             platform::ApplicationName(), MB_OK);
  }
  void DeviceNotLoaded(int32_t error_code) override {
    ecUtl_ShowError_A(nullptr, sdk::bring_up_text::kDeviceNotLoaded, error_code);
  }
  void OperationalRefused(int32_t error_code) override {
    ecUtl_ShowError_A(nullptr, sdk::bring_up_text::kOperationalRefused, error_code);
  }
};

}  // namespace

int32_t OpenNetwork() {
  BoxReporter reporter;
  return sdk::BringUpNetwork(&LoadSdkLibrary, reporter) == sdk::BringUpEnd::kDeviceOpen ? 1 : 0;
}

int32_t CloseNetwork() {
  ecGn_UnloadDevices(sdk::kNetwork);
  UnloadSdkLibrary();
  return 1;
}
