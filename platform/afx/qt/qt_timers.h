// The window timers of the Qt back end: one QTimer for each window and timer id, owned here. A
// due tick is posted, so it runs in whatever loop pumps next, nested ones included; a tick that
// falls due while an earlier one is still pending arrives once.
#pragma once

#include <QTimer>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "platform/afx/afx_defs.h"

namespace afx::qt {

class WindowTimers {
 public:
  // Starts timer `id` of `hwnd`, or restarts it with the new period.
  void Start(HWND hwnd, UINT_PTR id, UINT elapse_ms);
  void Stop(HWND hwnd, UINT_PTR id);
  // Stops every timer of these windows (a dialog and its controls, when it is destroyed).
  void StopAllOf(std::span<const HWND> windows);

 private:
  std::map<std::pair<HWND, UINT_PTR>, std::unique_ptr<QTimer>> timers_;
};

}  // namespace afx::qt
