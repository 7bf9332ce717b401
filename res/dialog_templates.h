// The program's dialog templates as data: the main dialog (102) with the home-method items as
// its initialisation data, the About box (100), and the windows opened beside the main dialog
// from its system menu: Drive Diagnosis (105) and Scope (106). The one source of the layout: the
// resource script's dialogs are written from them at build time (rc_writer).
#pragma once

#include <span>

#include "platform/afx/resources.h"

namespace res {

extern const afx::DialogTemplate kMainDialogTemplate;
extern const afx::DialogTemplate kAboutDialogTemplate;
extern const afx::DialogTemplate kDiagnosisDialogTemplate;
extern const afx::DialogTemplate kScopeDialogTemplate;

// The home-method list's items, in the order the list shows them (it does not sort).
std::span<const char* const> HomeMethodItems();

}  // namespace res
