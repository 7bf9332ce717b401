// Modal dialogs built from a dialog template of the program's resources.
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

  UINT GetTemplateId() const { return template_id_; }
  CWnd* GetOwnerWindow() const { return parent_; }
  bool IsModalEnded() const { return ended_; }
  int GetModalResult() const { return result_; }

 protected:
  // Enter and the OK button: exchange the data and end with IDOK when it succeeded.
  virtual void OnOK();
  // Escape, the close box and the Cancel button: end with IDCANCEL.
  virtual void OnCancel();
  void DefaultClose() override;

  DECLARE_MESSAGE_MAP()

 private:
  friend class afx::WindowAccess;
  void CreateFromTemplate(const afx::DialogTemplate& dialog_template);
  void DestroyWindowState();

  UINT template_id_;
  CWnd* parent_;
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
}  // namespace afx
