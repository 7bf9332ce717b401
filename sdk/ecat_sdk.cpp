/*
 * Shows SDK error messages without the library, formatting them into a fixed local buffer.
 */
#include "sdk/ecat_sdk.h"

#include <cstdarg>
#include <cstdio>

#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/message_box.h"

namespace sdk {

void ShowErrorSlot::ShowWithoutLibrary(void* owner, const char* format, ...) {
  char text[512];
  va_list values;
  va_start(values, format);
  // Text past 511 bytes is cut; a null format becomes an empty message.
  std::vsnprintf(text, sizeof(text), format != nullptr ? format : "", values);
  va_end(values);
  platform::ShowMessageBox(static_cast<HWND>(owner), text, platform::ApplicationName(),
                           MB_OK | MB_ICONERROR);
}

}  // namespace sdk
