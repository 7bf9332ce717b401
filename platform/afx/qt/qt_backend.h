// The Qt 6 Widgets back end: real windows for the dialog framework.
//
// - A QApplication is created if none exists, with the program's name as its only argument, so
//   the program's own command line changes nothing; the application style is Qt's "Windows" style.
//   The application font (the dialog font's family at 9 points) is set before the first window;
//   its family is looked up on a thread of its own meanwhile (font_family.h).
// - Dialog units become pixels from the dialog font's metrics (see BaseUnitsOf). The template's
//   "MS Shell Dlg" has no file on Linux; it maps to NanumGothic (renders Korean), else the
//   system's sans-serif font, at the template's point size.
// - Modal dialogs and message boxes run nested event loops in which window timers keep firing;
//   a tick due while the thread is busy arrives once.
// - The window menu opens as the dialog's context menu (right click on its background) and on
//   Alt+Space.
// - Every control's widget is named "ctl_<id>" ("static_<position in the template>" for controls
//   without an id) and carries an accessible name (afx::AccessibleNameOf) and its tool tip.
// - Controls sit at their template rectangles converted to pixels, in template (= tab) order;
//   an icon takes the icon's size (32 x 32) and a drop-down combo box its closed height.
// - Message boxes have no button icons and show a symbol only when the type asks for one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/afx/backend.h"
#include "platform/afx/dialog_units.h"

class QWidget;
class CWnd;

namespace afx::qt {

std::unique_ptr<Backend> MakeQtBackend();

// The widget showing `wnd` (a dialog or a control); null when it has no window.
QWidget* WidgetFor(const CWnd* wnd);
// The base units the dialog's font gives; {0, 0} when `dialog` has no window.
BaseUnits BaseUnitsOf(const CWnd* dialog);
// Control `id`'s geometry in the dialog's client area, in pixels; empty when there is none.
CRect ControlPixelRect(const CWnd* dialog, int id);
// Renders a window (dialog) as it is now to a PNG file; false when it has no window or the
// file cannot be written.
bool RenderToPng(const CWnd* wnd, const std::string& path);
// Calls `on_readable` from the event loop in which the program waits (a dialog's, a box's)
// whenever file descriptor `fd` has something to read, for as long as the back end exists. The
// call must read what is there, or it comes again.
void WatchDescriptor(int fd, std::function<void()> on_readable);

}  // namespace afx::qt
