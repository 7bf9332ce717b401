// The seam between the dialog framework and what shows its windows. The framework keeps every
// window's state and runs the program's handlers; a back end creates the native windows for a
// dialog, mirrors state changes into them, pumps modal loops (in which timers keep firing), runs
// the timers, shows message boxes and paints. Two exist: Qt widgets (platform/afx/qt) and a
// scripted one without windows for tests (platform/afx/scripted).
#pragma once

#include <memory>

#include "platform/afx/afx_defs.h"
#include "platform/win32/message_box.h"

class CWnd;
class CDialog;

namespace afx {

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
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The dialog's state and its controls exist; create (hidden) native windows for them.
  virtual void CreateDialogWindow(CDialog& dialog) = 0;
  // OnInitDialog has run; show the dialog.
  virtual void ShowDialogWindow(CDialog& dialog) = 0;
  // Run a modal loop until EndModalLoop for this dialog; return at once when it already ended.
  virtual void RunModalLoop(CDialog& dialog) = 0;
  virtual void EndModalLoop(CDialog& dialog) = 0;
  // The dialog's loop has returned; its native windows go away (and their timers with them).
  virtual void DestroyDialogWindow(CDialog& dialog) = 0;

  virtual void WindowChanged(CWnd& wnd, Change what) = 0;
  virtual void FocusChanged(CWnd& control) = 0;

  virtual void TimerStarted(CWnd& wnd, UINT_PTR id, UINT elapse_ms) = 0;
  virtual void TimerStopped(CWnd& wnd, UINT_PTR id) = 0;

  // A modal message box (AfxMessageBox, MessageBoxA from anywhere in the process); returns the
  // button that closed it. Timers keep firing while it is open.
  virtual int ShowMessageBox(const platform::MessageBoxRequest& request) = 0;

  virtual CRect ClientRect(const CWnd& wnd) const = 0;  // pixels
  virtual BOOL IsIconic(const CWnd& wnd) const = 0;

  // Painting: a device context valid until EndPaint; drawing outside a paint cycle of the
  // window draws nothing, as with an empty update region.
  virtual HDC BeginPaint(CWnd& wnd) = 0;
  virtual void EndPaint(CWnd& wnd, HDC dc) = 0;
  virtual BOOL DrawIcon(HDC dc, int x, int y, HICON icon) = 0;
};

// The back end in use; null until one is set. Setting one also routes MessageBoxA through it.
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
