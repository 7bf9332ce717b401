// The program's two dialog templates as data: the main dialog (102) with the home-method items as
// its initialisation data, and the About box (100). They mirror Vexo_TestApp.rc control by control.
#pragma once

#include <span>

#include "platform/afx/resources.h"

namespace res {

extern const afx::DialogTemplate kMainDialogTemplate;
extern const afx::DialogTemplate kAboutDialogTemplate;

// The home-method list's items, in the order the list shows them (it does not sort).
std::span<const char* const> HomeMethodItems();

}  // namespace res
