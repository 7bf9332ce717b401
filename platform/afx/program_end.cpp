#include "platform/afx/program_end.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/afx/backend.h"
#include "platform/afx/dialog.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_state.h"

namespace afx {
namespace {

// Read by the SDK library's threads too (their boxes): atomic.
std::atomic<bool> g_closing{false};
bool g_session_ended = false;

std::function<bool()>& EndRequestCheck() {
  static std::function<bool()> check;
  return check;
}

}  // namespace

void CloseEveryWindow() {
  if (g_closing.exchange(true)) return;
  // Boxes and save dialogs first: each is the innermost window of the loop it runs.
  if (Backend* backend = CurrentBackend()) {
    backend->CloseMessageBoxes();
    backend->CloseSaveDialogs();
  }
  // The windows beside the modal ones go now, their timers first: nothing of theirs runs on while
  // the loops return, nor after the application has closed what they read.
  EndModelessDialogs();
  const std::vector<CDialog*> dialogs = ModalDialogs();
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    WindowAccess::KillAllTimers(**it);
    (*it)->EndDialog(IDCANCEL);
  }
}

bool ClosingEveryWindow() {
  return g_closing.load();
}

void ResetClosingEveryWindow() {
  g_closing = false;
  g_session_ended = false;
}

int ClosedBoxAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

void SetEndRequestCheck(std::function<bool()> check) {
  EndRequestCheck() = std::move(check);
}

bool CheckEndRequest() {
  if (ClosingEveryWindow()) return true;
  const std::function<bool()>& check = EndRequestCheck();
  if (!check || !check()) return false;
  CloseEveryWindow();
  return true;
}

void EndSession() {
  CloseEveryWindow();
  if (std::exchange(g_session_ended, true)) return;
  if (CWinApp* app = AfxGetApp()) app->OnSessionEnding();
}

}  // namespace afx
