// Message boxes as Qt shows them: the type's buttons (plain, as Windows message boxes have) and
// symbol, Return for the first button, Escape for Cancel or an OK box's only button.
#pragma once

#include "platform/winapi/message_box.h"

class QWidget;

namespace afx::qt {

// Runs the box modally over `parent` (may be null) and returns the id of the button chosen.
int RunMessageBox(const platform::MessageBoxRequest& request, QWidget* parent);
// Closes every box RunMessageBox has open, innermost first; each returns afx::ClosedBoxAnswer.
void CloseOpenMessageBoxes();

}  // namespace afx::qt
