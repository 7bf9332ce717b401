// What the framework keeps about one window, shared with the back ends. Program code uses CWnd.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/afx_defs.h"
#include "platform/afx/menu.h"
#include "platform/afx/resources.h"

class CWnd;
class CMenu;
class CDialog;

namespace afx {

struct WindowTimer {
  UINT elapse_ms = 0;
  TIMERPROC proc = nullptr;
  uint64_t next_due_ms = 0;  // on the program's clock (timeGetTime, unwrapped)
  bool pending = false;      // a WM_TIMER is waiting to be dispatched
  uint64_t generation = 0;   // changes when the timer is set again
};

struct WindowState {
  HWND hwnd = nullptr;  // m_hWnd: the framework's number, or the system's handle (Win32)
  CWnd* object = nullptr;
  CWnd* parent = nullptr;  // the dialog, for a control
  bool is_dialog = false;
  bool modeless = false;  // a dialog made by CDialog::Create
  bool enabled = true;    // EnableWindow
  bool visible = false;   // a dialog: shown (ShowDialogWindow, ShowWindow)
  int id = 0;             // control id; 0 for a dialog
  ControlKind kind = ControlKind::kStatic;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  CRect dialog_units;                               // the template rectangle
  int template_index = -1;                          // position in the template (tab order)
  const DialogTemplate* dialog_template = nullptr;  // dialogs only

  // The framework's record of the text and selection: what the program last set or the back end
  // last reported. Read them through CurrentText and CurrentSelection, which ask the back end.
  std::string text;
  UINT check = BST_UNCHECKED;
  std::vector<std::string> items;  // combo boxes
  int cur_sel = CB_ERR;
  std::string tool_tip;
  std::string accessible_name;  // set by the program; empty for the default

  std::map<UINT_PTR, WindowTimer> timers;
  std::unique_ptr<CMenu> system_menu;
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;

  std::vector<std::unique_ptr<CWnd>> children;  // dialogs: controls in template order

  void* native = nullptr;  // the back end's object for this window
};

// Back ends reach into windows through this; program code does not.
class WindowAccess {
 public:
  static WindowState* State(const CWnd& wnd);
  static LRESULT Send(CWnd& wnd, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

  // Sends WM_COMMAND with (id, code) from `control` to its parent dialog, as the system notifies.
  static void SendCommandNotification(CWnd& control, UINT code);

  // Timers. MarkDue returns true when the tick became pending now (it was not already), so that
  // the back end schedules one dispatch; Dispatch delivers the pending tick, if it is still
  // pending, as WM_TIMER or through the timer's procedure.
  static bool MarkDue(CWnd& wnd, UINT_PTR id, uint64_t now_ms);
  // The same for a back end whose own timers keep the period: pending unless already pending.
  static bool MarkPending(CWnd& wnd, UINT_PTR id);
  static void Dispatch(CWnd& wnd, UINT_PTR id);
  // Marks every timer of `wnd` and its controls whose time has come; returns every pending one
  // (due now, or due earlier and not yet delivered), window by window in id order.
  static std::vector<std::pair<CWnd*, UINT_PTR>> CollectDue(CWnd& wnd, uint64_t now_ms);
  // Stops every timer of `wnd` and its controls; no tick of theirs is delivered afterwards.
  static void KillAllTimers(CWnd& wnd);

  // Creating and destroying window state; handles are unique while the window exists. Attach
  // numbers the window unless the back end uses the system's handles; such a back end gives the
  // handle with SetSystemHandle once the system's window exists.
  static void Attach(CWnd& wnd, std::unique_ptr<WindowState> state);
  static void SetSystemHandle(CWnd& wnd, HWND native);
  static void Detach(CWnd& wnd);

  // The operator's edits, as the back end sees them: the state changes without echoing back to
  // the back end, then the notification is sent. Typing into a combo box's edit part leaves no
  // item selected (the back end has already cleared its native selection).
  static void OperatorTyped(CWnd& control, const std::string& text);
  static void OperatorClicked(CWnd& control);
  static void OperatorSelected(CWnd& combo, int index);

  // Keys and commands that end or drive a dialog.
  static void PressEscape(CDialog& dialog);
  static void PressEnter(CDialog& dialog, CWnd* focused);
  static void SystemCommand(CWnd& wnd, UINT command);
  // The control that Tab (or Shift+Tab, `backwards`) moves the focus to from `from` (null: from
  // before the first): the next enabled control with WS_TABSTOP in template order, wrapping
  // around; null when the dialog has none.
  static CWnd* NextTabStop(const CDialog& dialog, const CWnd* from, bool backwards);
};

// The text a window's native control holds now (the back end's answer), else the framework's
// record; the selected item of a combo box the same way (CB_ERR: none).
std::string CurrentText(const CWnd& wnd);
int CurrentSelection(const CWnd& combo);

// The program's clock in milliseconds, not wrapped to 32 bits.
uint64_t NowMs();

// The name assistive technology reads for a window: the one the program set; else a control's
// own label (mnemonics removed, line breaks as spaces); else, for an edit or combo box, the
// static text at its left on the same row; else "id <n>". A dialog's is its caption.
std::string AccessibleNameOf(const CWnd& wnd);
// A label as shown: "&&" becomes "&", a single "&" (mnemonic mark) goes.
std::string StripMnemonics(const std::string& text);

}  // namespace afx
