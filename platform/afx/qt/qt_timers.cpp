/*
 * Turns QTimer timeouts into timer ticks of the framework's windows. A timeout reaches OnTimerDue,
 * which marks the tick pending and queues its dispatch. Both steps carry the window's handle and
 * look the window up again, so a tick for a window that has gone is dropped.
 */
#include "platform/afx/qt/qt_timers.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "platform/afx/dialog.h"
#include "platform/afx/qt/qt_native.h"
#include "platform/afx/window_state.h"

namespace afx::qt {
namespace {

void OnTimerDue(HWND hwnd, UINT_PTR id) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (wnd == nullptr || !WindowAccess::MarkPending(*wnd, id)) return;
  // Posted, so that the tick runs in whatever loop pumps next, nested ones included, and can
  // itself be re-entered from a box its handler opens.
  QWidget* context = NativeOf(*wnd);
  // Qt discards queued calls whose receiver is destroyed, so the tick ends with its top-level
  // window.
  QObject* receiver =
      context != nullptr ? static_cast<QObject*>(context->window()) : QApplication::instance();
  QMetaObject::invokeMethod(
      receiver,
      [hwnd, id] {
        if (CWnd* target = CWnd::FromHandle(hwnd)) WindowAccess::Dispatch(*target, id);
      },
      Qt::QueuedConnection);
}

}  // namespace

void WindowTimers::Start(HWND hwnd, UINT_PTR id, UINT elapse_ms) {
  std::unique_ptr<QTimer>& timer = timers_[std::make_pair(hwnd, id)];
  if (timer == nullptr) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [hwnd, id] { OnTimerDue(hwnd, id); });
  }
  // QTimer takes a signed int, so 0xFFFFFFFF is cut to 2147483647 instead of turning negative.
  timer->start(static_cast<int>(std::min<UINT>(elapse_ms, 0x7FFFFFFF)));
}

void WindowTimers::Stop(HWND hwnd, UINT_PTR id) {
  timers_.erase(std::make_pair(hwnd, id));
}

void WindowTimers::StopAllOf(std::span<const HWND> windows) {
  std::erase_if(timers_, [windows](const auto& entry) {
    return std::find(windows.begin(), windows.end(), entry.first.first) != windows.end();
  });
}

}  // namespace afx::qt
