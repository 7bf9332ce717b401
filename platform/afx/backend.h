// The seam between the dialog framework and what shows its windows. The framework keeps every
// window's structure and runs the program's handlers; a back end creates the native windows for a
// dialog, mirrors the program's changes into them, pumps modal loops (in which timers keep
// firing), runs the timers, shows message boxes and paints. Three follow this contract: the
// system's own dialogs on Windows (platform/afx/win32), Qt widgets on Linux (platform/afx/qt) and a
// scripted one without windows for tests (platform/afx/scripted).
//
// Text and selection of a control: the native control is the truth.
// - What a control shows can change without the program or the framework doing anything: the
//   operator types, an assistive tool or a test robot sets a value, the platform pastes. So the
//   framework keeps no copy that it would trust: every GetWindowText, GetCurSel (and so every data
//   exchange and every handler's reading of the axis list) asks the back end through ReadText and
//   ReadSelection, each time. The framework's own record (WindowState::text, ::cur_sel) is only
//   what the program last set or the back end last reported; it is used only while the back end
//   has no native control for the window (before CreateDialogWindow, after DestroyDialogWindow),
//   or by a back end whose native control it is (the scripted one).
// - The program's writes (SetWindowText, SetCurSel, ResetContent, AddString...) update that record
//   and then reach the back end as WindowChanged, which puts them into the native control without
//   sending any notification back.
// - Operator input reaches the framework through WindowAccess::OperatorTyped, OperatorClicked and
//   OperatorSelected, after the native control has changed. Typing into the edit part of a combo
//   box leaves no item selected (the native list's selection is cleared by the back end, or by the
//   control itself where the platform does so); only choosing an item of the list selects one.
// - Notifications are those of the original system, no more: a choice in an open list, or a
//   keyboard step (up/down arrow) in a focused closed list, sends CBN_SELCHANGE then CBN_SELENDOK;
//   typing sends EN_CHANGE / CBN_EDITCHANGE; the mouse wheel over a combo box is not a choice and
//   sends nothing, nor does it change the selection.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/afx/afx_defs.h"
#include "platform/winapi/message_box.h"

class CWnd;
class CDialog;

namespace afx {

struct DrawOp;
struct SaveFileRequest;

// What changed in a window, for the back end to show.
enum class Change {
  kText,            // window text: caption, label, edit text, combo edit part
  kCheck,           // check state
  kItems,           // combo items (the selection may have changed with them)
  kSelection,       // combo selection
  kIcon,            // window icons
  kToolTip,         // tool tip text
  kAccessibleName,  // name for assistive technology
  kRepaint,         // Invalidate
  kEnable,          // EnableWindow
};

class Backend {
 public:
  virtual ~Backend() = default;

  // True when a window's handle (m_hWnd, GetSafeHwnd, the owner handed to a library) is the
  // system's own window handle, given by CreateDialogWindow; until then the window has none. False
  // when the framework numbers the windows itself as their state is made.
  virtual bool UsesSystemHandles() const { return false; }

  // The dialog's state and its controls exist; create (hidden) native windows for them (and, for a
  // back end that uses the system's handles, hand each window its handle: WindowAccess::
  // SetSystemHandle).
  virtual void CreateDialogWindow(CDialog& dialog) = 0;
  // OnInitDialog has run; show the dialog. A modeless dialog (CDialog::IsModeless) is shown
  // beside its owner, takes no part in modal loops and leaves its owner enabled; its keys
  // (Tab, Enter, Escape) work in whatever loop runs, the owner's modal loop included.
  virtual void ShowDialogWindow(CDialog& dialog) = 0;
  // Run a modal loop until EndModalLoop for this dialog; return at once when it already ended.
  virtual void RunModalLoop(CDialog& dialog) = 0;
  virtual void EndModalLoop(CDialog& dialog) = 0;
  // The dialog's loop has returned; its native windows go away (and their timers with them).
  virtual void DestroyDialogWindow(CDialog& dialog) = 0;

  virtual void WindowChanged(CWnd& wnd, Change what) = 0;
  // What the native control holds now (window text; for a combo box the edit part's text), in
  // UTF-8, whatever put it there. False when the back end has no native control for `wnd`.
  virtual bool ReadText(const CWnd& wnd, std::string& text) const = 0;
  // The selected item of the native combo box now: an index into its items, or CB_ERR when none
  // is selected. False when the back end has no native control for `combo`.
  virtual bool ReadSelection(const CWnd& combo, int& index) const = 0;
  virtual void FocusChanged(CWnd& control) = 0;

  virtual void TimerStarted(CWnd& wnd, UINT_PTR id, UINT elapse_ms) = 0;
  virtual void TimerStopped(CWnd& wnd, UINT_PTR id) = 0;

  // A modal message box (AfxMessageBox, the program's box from anywhere in it); returns the
  // button that closed it. Timers keep firing while it is open.
  virtual int ShowMessageBox(const platform::MessageBoxRequest& request) = 0;
  // Closes every message box open on the GUI thread now, the innermost first, whoever showed it
  // (the program, or a library through the system); each returns afx::ClosedBoxAnswer of its
  // type to its caller once the caller's loop is back. For afx::CloseEveryWindow.
  virtual void CloseMessageBoxes() = 0;
  // Closes the save dialogs open now (AskSaveFileName), with any box of their own, as cancelled:
  // their loops return once the caller's loop is back. A back end whose CloseMessageBoxes closes
  // them too (Win32: they are the system's dialogs as the boxes are) needs nothing here.
  virtual void CloseSaveDialogs() {}

  virtual CRect ClientRect(const CWnd& wnd) const = 0;  // pixels
  virtual BOOL IsIconic(const CWnd& wnd) const = 0;

  // Painting: a device context valid until EndPaint; drawing outside a paint cycle of the
  // window draws nothing, as with an empty update region.
  virtual HDC BeginPaint(CWnd& wnd) = 0;
  virtual void EndPaint(CWnd& wnd, HDC dc) = 0;
  virtual BOOL DrawIcon(HDC dc, int x, int y, HICON icon) = 0;

  // One drawing call of a CDC on `dc` (from BeginPaint, or an image's inside PaintToPng).
  virtual void Draw(HDC /*dc*/, const DrawOp& /*op*/) {}
  // The size in pixels of `text` in the font of `font_window` (its dialog's font; the default
  // one when null).
  virtual CSize TextExtent(const CWnd* font_window, const std::string& text) const;
  // Paints into a white image and writes it as PNG (see afx::PaintToPng).
  virtual bool PaintToPng(CWnd* font_window, int width, int height,
                          const std::function<void(HDC)>& paint, const std::string& path,
                          std::string& error);

  // Dialog units of `dialog` to pixels of its client area.
  virtual CRect MapDialogRect(const CDialog& dialog, const CRect& dialog_units) const;

  // Asks the operator where to save a file (a modal dialog, timers firing); false when cancelled.
  virtual bool AskSaveFileName(const SaveFileRequest& /*request*/, std::string& /*path*/) {
    return false;
  }

  // A top-level window shown (SW_SHOW, SW_SHOWNORMAL, SW_RESTORE) or hidden (SW_HIDE).
  virtual void ShowWindowCommand(CWnd& /*wnd*/, int /*command*/) {}
  // A top-level window raised above the program's other windows and activated.
  virtual void BringToFront(CWnd& /*wnd*/) {}
};

// The back end in use; null until one is set. Setting one also routes the program's boxes
// (platform::ShowMessageBox) through it.
Backend* CurrentBackend();
// Installs a back end the caller keeps alive; returns the previous one.
Backend* SetBackend(Backend* backend);
// Installs a back end owned by the framework (destroyed when replaced or reset).
void SetBackend(std::unique_ptr<Backend> backend);
void ResetBackend();
// Resets the framework-owned back end if it is the one in use; others stay.
void ReleaseOwnedBackend();

// Installs a back end for the lifetime of the object (main() and tests), restoring the previous.
class ScopedBackend {
 public:
  explicit ScopedBackend(std::unique_ptr<Backend> backend);
  explicit ScopedBackend(Backend& backend);
  ~ScopedBackend();
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  std::unique_ptr<Backend> owned_;
  Backend* previous_;
};

}  // namespace afx
