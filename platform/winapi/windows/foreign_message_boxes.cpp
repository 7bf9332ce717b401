#include "platform/winapi/foreign_message_boxes.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/winapi/text_encoding.h"

namespace platform {

// The thread's watch: a CBT hook, which the system calls on this thread as its windows are made,
// activated and destroyed, before they are shown. A box runs on the thread that asked for it, so a
// box that a library shows while the program calls it on this thread passes here.
struct ForeignMessageBoxWatch::State {
  Seen seen;
  HHOOK hook = nullptr;
  State* outer = nullptr;
  std::vector<HWND> own;       // the program's boxes, open now
  std::vector<HWND> reported;  // foreign boxes reported, open now
};

namespace {

thread_local ForeignMessageBoxWatch::State* t_watch = nullptr;
thread_local OwnMessageBoxScope* t_own = nullptr;

constexpr int kBoxTextId = 0xFFFF;  // the static text of the system's message box

bool IsDialogWindow(HWND hwnd) {
  wchar_t name[16] = {};
  return GetClassNameW(hwnd, name, 16) > 0 && std::wstring(name) == L"#32770";
}

// The system's message box, as opposed to a dialog of the program or of another library (a file
// dialog): a dialog run by user32's own dialog procedure, with the box's text control. Asked once
// the box is being activated, when both are in place.
bool IsSystemMessageBox(HWND hwnd) {
  if (!IsDialogWindow(hwnd) || GetDlgItem(hwnd, kBoxTextId) == nullptr) return false;
  const auto procedure = reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
  HMODULE module = nullptr;
  if (procedure == nullptr || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                      GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                  procedure, &module)) {
    return false;
  }
  return module == GetModuleHandleW(L"user32.dll");
}

std::string BoxText(HWND box) {
  HWND text = GetDlgItem(box, kBoxTextId);
  const int length = GetWindowTextLengthW(text);
  std::wstring wide(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int copied = GetWindowTextW(text, wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return WideToUtf8(wide);
}

bool Holds(const std::vector<HWND>& windows, HWND hwnd) {
  return std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

void Forget(std::vector<HWND>& windows, HWND hwnd) {
  windows.erase(std::remove(windows.begin(), windows.end(), hwnd), windows.end());
}

void Notice(ForeignMessageBoxWatch::State& watch, int code, HWND hwnd) {
  switch (code) {
    case HCBT_CREATEWND:
      // Nothing else is made between ShowMessageBox's start and its box.
      if (t_own != nullptr && !t_own->Claimed() && IsDialogWindow(hwnd)) {
        t_own->Claim();
        watch.own.push_back(hwnd);
      }
      break;
    case HCBT_ACTIVATE:
      // A box is activated again whenever the operator comes back to it: reported the first time.
      if (Holds(watch.own, hwnd) || Holds(watch.reported, hwnd) || !IsSystemMessageBox(hwnd)) break;
      watch.reported.push_back(hwnd);
      if (watch.seen) watch.seen(BoxText(hwnd));
      break;
    case HCBT_DESTROYWND:
      // Handles are used again once their window is gone.
      Forget(watch.own, hwnd);
      Forget(watch.reported, hwnd);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK OnWindowEvent(int code, WPARAM wparam, LPARAM lparam) {
  if (code >= 0 && t_watch != nullptr) {
    // Nothing may unwind into the system's code that called here.
    try {
      Notice(*t_watch, code, reinterpret_cast<HWND>(wparam));
    } catch (...) {
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

ForeignMessageBoxWatch::ForeignMessageBoxWatch(Seen seen) : state_(std::make_unique<State>()) {
  state_->seen = std::move(seen);
  state_->outer = t_watch;
  state_->hook = SetWindowsHookExW(WH_CBT, &OnWindowEvent, nullptr, GetCurrentThreadId());
  t_watch = state_.get();
}

ForeignMessageBoxWatch::~ForeignMessageBoxWatch() {
  if (state_->hook != nullptr) UnhookWindowsHookEx(state_->hook);
  if (t_watch == state_.get()) t_watch = state_->outer;
}

OwnMessageBoxScope::OwnMessageBoxScope() : outer_(t_own) {
  t_own = this;
}

OwnMessageBoxScope::~OwnMessageBoxScope() {
  if (t_own == this) t_own = outer_;
}

}  // namespace platform
