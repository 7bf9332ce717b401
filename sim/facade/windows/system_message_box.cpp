#include "sim/facade/system_message_box.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zsim::facade {

// The system's box, owned by the window the caller named and modal to it.
void ShowSystemMessage(void* owner, const char* text, const char* caption, unsigned type) {
  MessageBoxA(static_cast<HWND>(owner), text, caption, type);
}

}  // namespace zsim::facade
