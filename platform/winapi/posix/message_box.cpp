#include "platform/winapi/message_box.h"

// The host's box under the system's name, for a loaded SDK library to find in the process.
extern "C" __attribute__((visibility("default"))) int MessageBoxA(HWND owner, const char* text,
                                                                  const char* caption, UINT type) {
  return platform::ShowMessageBox(owner, text, caption, type);
}
