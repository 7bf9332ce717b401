// A back end without windows, for tests: single-threaded, on a virtual clock. A test plays the
// operator: it clicks, types, selects, presses keys, advances time, reads every control and sees
// every message box in order.
//
//   afx::scripted::ScriptedUi ui;          // installs itself as the back end
//   CMyDlg dlg;
//   ui.RunModal(dlg, [&](ScriptedUi& ui) {  // runs inside dlg's modal loop
//     ui.Type(IDC_SPEED, "12");
//     ui.Click(IDC_WRITE);
//     ui.AdvanceTime(300);                 // due timers fire, coalesced
//   });                                    // then the dialog is closed as by Escape
//
// Dialogs that program code opens itself (an About box from the window menu, the main dialog run
// by the application object) run the handler given to OnDialog, or close at once as by Escape
// when there is none. Steps and reads apply to the innermost open dialog.
//
// Message boxes (AfxMessageBox, the program's box from anywhere, a library's handed to it) are
// recorded in order. Without a handler each is answered at once (IDOK; IDYES for yes/no boxes);
// a handler given to OnBox runs inside the box's modal loop, so the steps it takes (typically
// AdvanceTime) fire timers there, as nested ticks. While a box is open the dialogs under it take
// no operator input: such steps throw std::logic_error, as do steps naming a missing control.
//
// The system's messages to every top-level window are steps too, allowed while a box is open: the
// session's end (QueryEndSession, EndSession). A box that the program closes (afx::
// CloseEveryWindow) returns its closed answer once its handler has returned.
//
// Timers fire only when a loop pumps, that is in AdvanceTime; never inside a handler's Sleep,
// though a tick that fell due meanwhile arrives, once, at the next pump.
//
// Modeless dialogs (CDialog::Create) are windows beside the modal ones: the one created or
// brought to front last becomes the active window, and steps and reads apply to it until another
// is activated (Activate; Activate(nullptr) goes back to the innermost modal dialog, as a click on
// it would). A modal dialog that opens becomes the active window. Their timers fire in every
// pump, as the modal loops serve all windows of the thread.
//
// Drawing: Paint records every drawing call of the active window's WM_PAINT (Drawn), and
// afx::PaintToPng records the image's drawing calls (Images) instead of writing a file.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/afx/backend.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/afx/file_dialog.h"
#include "platform/afx/menu.h"
#include "platform/winapi/clock.h"

namespace afx::scripted {

struct Box {
  std::string text;
  std::string caption;
  UINT type;
  HWND owner;
};

// An image that afx::PaintToPng was asked to write: where, its size, and what was drawn.
struct RecordedImage {
  std::string path;
  int width;
  int height;
  std::vector<afx::DrawOp> ops;
};

// One DrawIcon made while painting (see Paint).
struct DrawnIcon {
  int x;
  int y;
  HICON icon;
};

class ScriptedUi {
 public:
  using Steps = std::function<void(ScriptedUi&)>;
  using DialogHandler = std::function<void(CDialog&, ScriptedUi&)>;
  using BoxHandler = std::function<int(const Box&, ScriptedUi&)>;
  // Answers a save-file dialog with the path the operator types (completed with the default
  // extension as the system's dialog completes it); an empty one cancels.
  using SaveFileHandler = std::function<std::string(const afx::SaveFileRequest&, ScriptedUi&)>;

  // The fixed base units of this back end (a classic 8-point dialog font at 96 dpi), used for
  // GetClientRect; ControlRect reports dialog units.
  static constexpr int kBaseUnitX = 6;
  static constexpr int kBaseUnitY = 13;

  // Uses the virtual clock in use, or installs its own when the current clock is not virtual.
  ScriptedUi();
  ~ScriptedUi();
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  // Runs dialog.DoModal() with `steps` as the operator; afterwards a dialog still open is closed
  // as by Escape (and ended with IDCANCEL if even that did not end it). Returns DoModal's result.
  INT_PTR RunModal(CDialog& dialog, const Steps& steps);
  void OnDialog(DialogHandler handler) { dialog_handler_ = std::move(handler); }
  void OnBox(BoxHandler handler) { box_handler_ = std::move(handler); }
  // Without a handler, every save-file dialog is cancelled. Each request is recorded.
  void OnSaveFile(SaveFileHandler handler) { save_file_handler_ = std::move(handler); }
  const std::vector<afx::SaveFileRequest>& SaveFileRequests() const { return save_requests_; }

  // Operator steps on the innermost dialog.
  void Click(int id);                          // button: BN_CLICKED; check box toggles first
  void Type(int id, const std::string& text);  // edit or combo edit part; EN_CHANGE/CBN_EDITCHANGE
  void SelectItem(int id, int index);          // combo: CBN_SELCHANGE, CBN_SELENDOK
  void SelectText(int id, const std::string& text);
  void PressEscape();
  void PressEnter(int focused_id);        // Enter with the focus on control `focused_id`
  void PressTab(bool backwards = false);  // the focus moves on (Shift+Tab: back)
  // Makes `dialog` (a modeless dialog that is open) the active window; null: the innermost
  // modal dialog. Throws for a dialog that is not open.
  void Activate(CDialog* dialog);
  void PressCloseBox();
  void SystemCommand(UINT command);  // a window-menu entry
  void AdvanceTime(unsigned ms);     // 1 ms at a time, pumping timers after each

  // The session's end as the system announces it: WM_QUERYENDSESSION to every open dialog,
  // outermost first (TRUE when all agree), and WM_ENDSESSION with `ending` and `reason` (lParam:
  // ENDSESSION_LOGOFF, ENDSESSION_CLOSEAPP or 0 for a shut-down), then to the back end's hidden
  // top-level window, which agrees and, when the session ends, ends the program (afx::EndSession)
  // whether or not a dialog is open.
  BOOL QueryEndSession(LPARAM reason = 0);
  void EndSession(BOOL ending = TRUE, LPARAM reason = 0);

  // Paints the innermost dialog (WM_PAINT); DrawIcon calls are recorded. SetIconic decides
  // what IsIconic answers, so a test can reach a dialog's minimised painting.
  void Paint();
  void SetIconic(bool iconic) { iconic_ = iconic; }
  const std::vector<DrawnIcon>& DrawnIcons() const { return drawn_icons_; }
  // The drawing calls of the last Paint, in order.
  const std::vector<afx::DrawOp>& Drawn() const { return drawn_; }
  const std::vector<RecordedImage>& Images() const { return images_; }

  // Reads of the innermost dialog.
  bool Exists(int id) const;
  std::string Text(int id) const;
  bool IsChecked(int id) const;
  std::vector<std::string> ComboItems(int id) const;
  int ComboSelection(int id) const;  // CB_ERR when none
  std::string Caption() const;
  CRect ControlRect(int id) const;  // dialog units
  std::string ToolTip(int id) const;
  std::string AccessibleName(int id) const;
  int FocusedControl() const;  // 0 when no control has the focus
  std::vector<CMenu::Item> SystemMenuItems() const;
  bool HasTimer(UINT_PTR id) const;
  HICON Icon(bool big) const;
  CDialog* ActiveDialog() const;
  bool IsEnabled(int id) const;
  // The modeless dialogs open, back to front (the front one last).
  const std::vector<CDialog*>& ModelessWindows() const { return modeless_; }
  // The open modeless dialog whose caption starts with `caption`; null when none.
  CDialog* FindModeless(const std::string& caption) const;
  int OpenDialogCount() const { return static_cast<int>(dialogs_.size()); }
  int OpenBoxCount() const { return open_boxes_; }

  // A copy: boxes from other threads may arrive meanwhile.
  std::vector<Box> Boxes() const;
  void ClearBoxes();
  // Captions of every dialog opened, in order.
  const std::vector<std::string>& DialogsOpened() const { return dialogs_opened_; }

  platform::VirtualClock& Clock() { return *clock_; }

 private:
  class Backend;
  friend class Backend;

  CDialog& Top() const;
  CDialog& TopForInput() const;
  CWnd& Control(int id) const;
  void RunLoopFor(CDialog& dialog);
  int ShowBox(const platform::MessageBoxRequest& request);
  Box RecordBox(const platform::MessageBoxRequest& request);
  void PumpTimers();

  std::unique_ptr<platform::VirtualClock> own_clock_;
  std::unique_ptr<platform::ScopedClock> clock_scope_;
  platform::VirtualClock* clock_ = nullptr;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<afx::ScopedBackend> backend_scope_;

  std::vector<CDialog*> dialogs_;   // modal, innermost last
  std::vector<CDialog*> modeless_;  // back to front
  CDialog* active_modeless_ = nullptr;
  std::vector<int> boxes_at_depth_;  // boxes open above each dialog
  int open_boxes_ = 0;
  std::vector<bool> box_closed_;  // per open box, innermost last: the program closed it
  CDialog* pending_dialog_ = nullptr;
  Steps pending_steps_;
  DialogHandler dialog_handler_;
  BoxHandler box_handler_;
  SaveFileHandler save_file_handler_;
  std::vector<afx::SaveFileRequest> save_requests_;
  // Another thread (the SDK library's error display) records its boxes too.
  mutable std::mutex boxes_mutex_;
  std::vector<Box> boxes_;  // guarded by boxes_mutex_
  std::vector<std::string> dialogs_opened_;
  std::vector<DrawnIcon> drawn_icons_;
  std::vector<afx::DrawOp> drawn_;
  std::vector<RecordedImage> images_;
  bool iconic_ = false;
  bool painting_ = false;
  CWnd* focused_ = nullptr;
};

}  // namespace afx::scripted
