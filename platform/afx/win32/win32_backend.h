// The Win32 back end: the dialog framework's windows are the system's own.
//
// - Dialogs are created by the system's dialog manager from an in-memory extended dialog template
//   written from the template held as data (so dialog units, styles, texts and tab order are the
//   template's; see dialog_template_image.h), with "MS Shell Dlg" at the template's size or a
//   Korean UI face where that one lacks a glyph the dialog's texts need (dialog_font.h).
// - The modal loop is the dialog manager's kind: the owner is disabled, keyboard navigation goes
//   through IsDialogMessageW, and window timers (SetTimer on the window itself) fire in it and in
//   every nested loop, message boxes included.
// - Message boxes are the system's (MessageBoxW), owned by the innermost open dialog.
// - The window menu is the system's; the entries the program appends are added to it, and choosing
//   one sends WM_SYSCOMMAND to the program's handler.
// - The operator's actions reach the program as the notifications the system sends: BN_CLICKED,
//   EN_CHANGE, CBN_SELCHANGE and CBN_SELENDOK as the combo box sends them, CBN_EDITCHANGE. A
//   mouse wheel over a combo box, focused or not, open or not, is not a choice: it is swallowed.
// - A tool tip's text is changed in place, so a tip on screen stays while the refresh sets it.
// - Every text goes to and comes from the system as UTF-16.
// - A window's handle (m_hWnd, GetSafeHwnd) is the system's HWND of it, so a library that shows a
//   box through user32 with the panel's handle as owner gets the panel's window: owned by it and
//   modal to it, as with the original.
#pragma once

#include <memory>

#include "platform/afx/backend.h"

class CWnd;

namespace afx::win32 {

std::unique_ptr<Backend> MakeWin32Backend();

// The system window showing `wnd` (a dialog or a control); null when it has none.
HWND NativeWindow(const CWnd* wnd);
// The program's window shown by a system window; null for a window that is not one of ours.
CWnd* FrameworkWindow(HWND native);

}  // namespace afx::win32
