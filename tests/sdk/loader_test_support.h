// For the loader tests that run without the simulated controller: records message boxes, and
// tells whether any slot of the entry table holds an address.
#pragma once

#include <vector>

#include "platform/winapi/message_box.h"
#include "sdk/sdk_entry_table.h"

namespace sdktest {

class BoxRecorder {
 public:
  BoxRecorder()
      : previous_(platform::SetMessageBoxPresenter([this](const platform::MessageBoxRequest& box) {
          boxes.push_back(box);
          return IDOK;
        })) {}
  ~BoxRecorder() { platform::SetMessageBoxPresenter(std::move(previous_)); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<platform::MessageBoxRequest> boxes;

 private:
  platform::MessageBoxPresenter previous_;
};

inline int FilledSlots() {
  int filled = 0;
  for (const SdkEntry* entry = SdkEntryTable; entry->slot != nullptr; ++entry) {
    if (*entry->slot) ++filled;
  }
  return filled;
}

}  // namespace sdktest
