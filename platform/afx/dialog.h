// Dialogs built from a dialog template of the program's resources: modal (DoModal) or modeless
// (Create: the window stays open beside its owner while the program goes on, and goes with
// DestroyWindow, Escape, its close box, or its owner's end).
#pragma once

#include <vector>

#include "platform/afx/resources.h"
#include "platform/afx/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the window from the template, runs OnInitDialog and a modal loop until EndDialog;
  // returns EndDialog's result, or -1 when the dialog could not be created (no template, no
  // back end, already running). While the program ends (afx::CloseEveryWindow) it opens no
  // window and returns IDCANCEL.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  void EndDialog(int result);

  // Creates the window from template `template_id` as a modeless dialog owned by `parent`, runs
  // OnInitDialog and shows it; FALSE when it could not (no template, no back end, this object
  // already has a window). The object must outlive its window.
  BOOL Create(UINT template_id, CWnd* parent = nullptr);
  // A modeless dialog's window goes (its controls and timers with it), then PostNcDestroy runs.
  BOOL DestroyWindow() override;
  bool IsModeless() const { return modeless_; }
  // Dialog units of this dialog to pixels of its client area.
  void MapDialogRect(LPRECT rect) const;

  UINT GetTemplateId() const { return template_id_; }
  CWnd* GetOwnerWindow() const { return parent_; }
  bool IsModalEnded() const { return ended_; }
  int GetModalResult() const { return result_; }

 protected:
  // Enter and the OK button: exchange the data and end with IDOK when it succeeded.
  virtual void OnOK();
  // Escape, the close box and the Cancel button: end with IDCANCEL; a modeless dialog is
  // destroyed instead.
  virtual void OnCancel();
  void DefaultClose() override;

  DECLARE_MESSAGE_MAP()

 private:
  friend class afx::WindowAccess;
  void CreateFromTemplate(const afx::DialogTemplate& dialog_template);
  void DestroyWindowState();

  UINT template_id_;
  CWnd* parent_;
  bool modeless_ = false;
  bool modeless_created_ = false;  // the back end made its window
  bool ended_ = false;
  int result_ = -1;
};

class CDialogEx : public CDialog {
 public:
  explicit CDialogEx(UINT template_id, CWnd* parent = nullptr) : CDialog(template_id, parent) {}

  DECLARE_MESSAGE_MAP()
};

namespace afx {
// The innermost dialog now running modally; it owns new message boxes.
CDialog* ActiveDialog();
// Every dialog now running modally, innermost last.
std::vector<CDialog*> ModalDialogs();
// The modeless dialogs that have a window, oldest first.
std::vector<CDialog*> ModelessDialogs();
// Destroys every modeless dialog owned by `owner` (directly or through another modeless one);
// a modal dialog's end does this before its own window goes.
void DestroyModelessDialogsOf(const CWnd* owner);
// Destroys every modeless dialog, newest first: for a program that is ending.
void DestroyAllModelessDialogs();
// For a program that is ending, from wherever the request reaches it: every modeless dialog's
// timers stop and it is destroyed, newest first; one whose handler is running (in a nested loop
// that the ending closes) is hidden now and destroyed as soon as that handler returns, so that no
// code of a window runs on after its window has gone under it.
void EndModelessDialogs();

// Counts a modeless dialog's handlers while they run (CWnd::SendMessage).
class HandlerScope {
 public:
  explicit HandlerScope(CWnd* wnd);
  ~HandlerScope();
  HandlerScope(const HandlerScope&) = delete;
  HandlerScope& operator=(const HandlerScope&) = delete;

 private:
  CWnd* wnd_;
};
}  // namespace afx
