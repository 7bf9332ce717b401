// What the programs that play the operator from another process share: messages that wait a
// bounded time for the panel's reply, and steps that wait for what the panel shows.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace robot {

inline constexpr UINT kReplyMs = 30000;  // a handler may block its window that long at most

inline LRESULT Send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(hwnd, message, wparam, lparam, SMTO_NORMAL, kReplyMs, &result);
  return static_cast<LRESULT>(result);
}

// WM_GETTEXT asks the other process's control itself (GetWindowText would not).
inline std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = {};
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kReplyMs,
                      nullptr);
  return text;
}

// Polls `done` every 50 ms for at most limit_ms and tells how it went.
inline bool WaitFor(const char* what, DWORD limit_ms, const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limit_ms) {
      std::printf("FAIL: %s did not come about within %lu ms\n", what, limit_ms);
      return false;
    }
    Sleep(50);
  }
  std::printf("ok: %s (%lu ms)\n", what, GetTickCount() - start);
  return true;
}

}  // namespace robot
