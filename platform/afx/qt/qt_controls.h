// A dialog's controls as Qt widgets: made from their records at their template rectangles, shown
// again when the program changes them, and their signals mapped to the notifications the original
// system sends, no more.
#pragma once

#include <QObject>

#include "platform/afx/backend.h"
#include "platform/afx/dialog_units.h"

class CWnd;
class QWidget;

namespace afx::qt {

// Eats wheel events of the combo boxes it watches (their edit parts pass the wheel up to them):
// the wheel over a closed list is no choice.
class WheelGuard final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The widget for `control` inside `dialog`; the control's record points to it from then on.
QWidget* CreateControl(CWnd& control, QWidget* dialog, BaseUnits base, WheelGuard& wheel_guard);

// Shows what changed in a window (a dialog or a control) on its widget.
void ShowChange(CWnd& wnd, Change what);

}  // namespace afx::qt
