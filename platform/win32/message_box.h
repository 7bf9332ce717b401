// MessageBoxA, exported from the process as a C symbol, so that the SDK library's own error display
// reaches the operator through whatever back end the program runs with. The GUI back end installs
// its presenter; without one, boxes go to standard error. Tests install a recorder.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/win_types.h"

#ifndef _WIN32
extern "C" int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
#endif
// On Windows win_types.h renames MessageBoxA to the process's own box, ProcessMessageBoxA.

namespace platform {

struct MessageBoxRequest {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

// Shows one box and returns the button that closed it (IDOK, ...).
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Installs a presenter and returns the one it replaces; an empty function restores standard error.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Writes the box to standard error and answers IDOK.
int PresentOnStandardError(const MessageBoxRequest& request);

}  // namespace platform
