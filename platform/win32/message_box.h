// MessageBoxA, exported from the process as a C symbol, so that the SDK library's own error display
// reaches the operator through whatever back end the program runs with. The GUI back end installs
// its presenter; without one, boxes go to standard error. Tests install a recorder.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/win_types.h"

#ifndef _WIN32
extern "C" int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
#else
// On Windows user32 owns the name: the program's calls are renamed to the process's own box,
// which the executable also exports under the name MessageBoxA (process_exports.def.in), so that
// the SDK library finds it in the process exactly as on other systems.
extern "C" int WINAPI ProcessMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBoxA ProcessMessageBoxA
#endif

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
