// The program's message box. Every box of the program (AfxMessageBox, CWnd::MessageBox, the SDK
// binding's own) goes through ShowMessageBox to the presenter installed now: the GUI back end, or
// a test's recorder; without one, to standard error.
//
// On Linux the process also exports it as the C symbol MessageBoxA, so that a loaded SDK library
// finds the host's box as it would find user32's on Windows. On Windows the name MessageBoxA is
// user32's alone: a library shows its boxes through the system, and the program exports nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/winapi/win_types.h"

// The name MessageBoxA: the host's export on Linux, user32's on Windows (message_box_system.h).
#include "message_box_system.h"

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

// The program's box: through the presenter, else on standard error. A null text or caption is
// shown empty or as "Error".
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Writes the box to standard error and answers IDOK.
int PresentOnStandardError(const MessageBoxRequest& request);

}  // namespace platform
