/*
 * Runs a test's steps from a 20 ms thread timer. The timer's callback receives just an id, so a
 * shared map leads from the id to the script. A tick runs steps in order until one returns false,
 * and the next tick tries that one again. The time limit covers the whole script; once it has
 * passed, ticks post a cancel to the thread's visible dialogs instead. A script must live on the
 * thread whose loops it drives, since its timer and window search belong to that thread.
 */
#include "tests/afx_win32/ui_script.h"

#include <map>

#include "platform/afx/win32/win32_backend.h"

namespace afx_win32_test {
namespace {

std::map<UINT_PTR, UiScript*>& Scripts() {
  static std::map<UINT_PTR, UiScript*> scripts;
  return scripts;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM list) {
  if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

UiScript::UiScript(std::vector<Step> steps, DWORD limit_ms)
    : steps_(std::move(steps)), deadline_(GetTickCount() + limit_ms) {
  timer_ = SetTimer(nullptr, 0, 20, &UiScript::Tick);
  Scripts()[timer_] = this;
}

UiScript::~UiScript() {
  KillTimer(nullptr, timer_);
  Scripts().erase(timer_);
}

void CALLBACK UiScript::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  // KillTimer leaves a WM_TIMER already in the queue, so a tick may name a script that is gone; it
  // is then ignored.
  auto it = Scripts().find(id);
  if (it != Scripts().end()) it->second->RunOnce();
}

void UiScript::RunOnce() {
  if (running_) return;  // a step's action is running a loop of its own
  running_ = true;
  // The signed difference survives the wrap of GetTickCount: with the deadline at 0x10 and the
  // time at 0xFFFFFFF0 it is -32, not yet due.
  if (failure_.empty() && next_ < steps_.size() &&
      static_cast<LONG>(GetTickCount() - deadline_) > 0) {
    failure_ = "step " + std::to_string(next_ + 1) + " (" + steps_[next_].what +
               ") did not come about in time";
  }
  if (!failure_.empty()) {
    // Close whatever is open, innermost first as each goes, until the test's loop returns.
    for (HWND dialog : ThreadDialogs()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  } else {
    while (next_ < steps_.size() && steps_[next_].run()) ++next_;
  }
  running_ = false;
}

std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> dialogs;
  EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

HWND FindDialog(const std::wstring& caption) {
  for (HWND dialog : ThreadDialogs()) {
    if (TextOf(dialog) == caption) return dialog;
  }
  return nullptr;
}

HWND FindMessageBox(HWND owner) {
  for (HWND dialog : ThreadDialogs()) {
    // The framework's own dialogs share the class #32770, so a window it does not know is taken
    // for the system's box.
    if (GetWindow(dialog, GW_OWNER) == owner && afx::win32::FrameworkWindow(dialog) == nullptr) {
      return dialog;
    }
  }
  return nullptr;
}

std::wstring TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

RECT RectInClient(HWND dialog, HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace afx_win32_test
