// Windows of the dialog framework: a CWnd is the program's handle on one window (a dialog or one
// of its controls). The window's state lives here, in the framework; the back end shows it (the
// system's dialogs on Windows, Qt widgets on Linux) or keeps it for tests (scripted), and reports
// the operator's actions back as messages.
#pragma once

#include <memory>

#include "platform/afx/afx_defs.h"
#include "platform/afx/cstring.h"
#include "platform/afx/message_map.h"

class CDataExchange;
class CMenu;
namespace afx {
struct WindowState;
class WindowAccess;
}  // namespace afx

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;

  // Null while the object has no window. With the Win32 back end it is the system's HWND of the
  // window, so whatever the program hands it to (a library's error box) gets a real window.
  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND hwnd);  // null for a handle that is no window of ours

  // Text: a dialog's caption, a control's label, an edit's text, a combo box's edit part.
  void SetWindowText(const char* text);
  int GetWindowText(char* buffer, int max_count) const;  // copies at most max_count - 1 bytes
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;

  // Controls of a dialog by id. The object's dynamic type is the control's class (CComboBox,
  // CButton or CWnd), so static_cast<CComboBox*>(GetDlgItem(id)) is valid for a combo box.
  CWnd* GetDlgItem(int id) const;
  class CComboBox* GetComboBox(int id) const;  // null when `id` is no combo box
  void SetDlgItemText(int id, const char* text);
  int GetDlgItemText(int id, char* buffer, int max_count) const;
  UINT IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, UINT check);
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;

  // Window timers. A tick that falls due while the thread is busy is delivered once, when a
  // message loop next runs (timers coalesce; at most one WM_TIMER per timer is pending).
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // The window menu: FALSE gives the menu itself (created with the default entries on first
  // use), TRUE restores the default entries and returns null.
  CMenu* GetSystemMenu(BOOL revert);
  HICON SetIcon(HICON icon, BOOL big);  // returns the previous icon
  HICON GetIcon(BOOL big) const;
  BOOL IsIconic() const;
  void GetClientRect(LPRECT rect) const;
  void Invalidate(BOOL erase = TRUE);
  void SetFocus();

  // Showing and enabling. ShowWindow takes SW_SHOW, SW_SHOWNORMAL, SW_RESTORE or SW_HIDE and
  // returns whether the window was visible before; BringWindowToTop and SetForegroundWindow
  // raise a top-level window above the program's others and activate it.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL BringWindowToTop();
  BOOL SetForegroundWindow();
  BOOL EnableWindow(BOOL enable = TRUE);  // returns whether it was disabled before
  BOOL IsWindowEnabled() const;

  // Destroys a modeless window (see CDialog::Create); FALSE for any other window. PostNcDestroy
  // runs last, when the window and its state are gone: the place for a window that owns itself
  // to delete itself.
  virtual BOOL DestroyWindow();

  // Extras of this framework, for the operator's tools: a tool tip and the name that assistive
  // technology reads (without one, the control's label or the static text at its left is used).
  void SetToolTipText(const char* text);
  void SetAccessibleName(const char* name);
  CString GetAccessibleName() const;

  // A box owned by this window; the caption defaults to the application name.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // Delivers a message at once, through the message map and then the default handling.
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

  // Moves data between the controls and the members (DoDataExchange); FALSE when a text did not
  // convert (the operator was told; that member and the later ones are unchanged).
  BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);

  // Default handling, callable as the base class's from a derived handler.
  void OnSysCommand(UINT id, LPARAM lparam);
  void OnPaint();
  void OnTimer(UINT_PTR id);
  HCURSOR OnQueryDragIcon();
  void OnClose();
  // The session may end: the program agrees (TRUE).
  BOOL OnQueryEndSession();
  // The session ends (`ending` TRUE) or goes on: when it ends, every window closes and the
  // application does its closing work before this returns (afx::EndSession).
  void OnEndSession(BOOL ending);

  // What WM_CLOSE does when nothing handles it; dialogs end as if cancelled.
  virtual void DefaultClose();
  virtual void PostNcDestroy() {}

  friend class afx::WindowAccess;
  std::unique_ptr<afx::WindowState> state_;
};

// A push button, check box or group box.
class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
};
