// Plays the operator against real windows from inside the program's own loops. The steps run on
// a thread timer, so they run in whatever loop pumps: the dialog's, a nested dialog's or a message
// box's. A step returns true when it is done (it may wait for a window to appear by returning
// false); a step must not block, so actions that open a modal loop are posted, not sent.
// When a step has not finished by the deadline, the script fails and closes every window of the
// thread, so that a test ends instead of hanging.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace afx_win32_test {

struct Step {
  std::string what;
  std::function<bool()> run;
};

class UiScript {
 public:
  explicit UiScript(std::vector<Step> steps, DWORD limit_ms = 15000);
  ~UiScript();
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;

  bool Done() const { return next_ == steps_.size(); }
  const std::string& Failure() const { return failure_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
  void RunOnce();

  std::vector<Step> steps_;
  size_t next_ = 0;
  DWORD deadline_;
  UINT_PTR timer_ = 0;
  bool running_ = false;
  std::string failure_;
};

// Visible top-level dialog windows (class #32770) of this thread, in no particular order.
std::vector<HWND> ThreadDialogs();
// The visible top-level dialog of this thread with this caption; null when there is none.
HWND FindDialog(const std::wstring& caption);
// The visible system message box owned by `owner`; null when there is none.
HWND FindMessageBox(HWND owner);
std::wstring TextOf(HWND hwnd);
// A window's rectangle in the client coordinates of `dialog`.
RECT RectInClient(HWND dialog, HWND control);

}  // namespace afx_win32_test
