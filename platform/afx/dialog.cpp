/*
 * Builds dialogs from resource templates and runs them as modal or modeless windows. Create and
 * DoModal share one path: the template becomes a WindowState with child controls, the back end
 * makes the window, OnInitDialog fills it, and it is shown; DoModal then runs a loop until
 * EndDialog. ModalStack and Modeless hold the open dialogs, and owner links decide which modeless
 * windows go down with another. Handlers can destroy their own dialog, so HandlerScope counts
 * running handlers and EndModelessDialogs puts off destroying a dialog whose count is not zero.
 */
#include "platform/afx/dialog.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "platform/afx/backend.h"
#include "platform/afx/combo_box.h"
#include "platform/afx/program_end.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_state.h"
#include "platform/trace/start_phase.h"

namespace afx {
namespace {

// Returned by reference so that callers change the one shared list; the static inside the function
// is built on first use.
std::vector<CDialog*>& ModalStack() {
  static std::vector<CDialog*> stack;
  return stack;
}

std::vector<CDialog*>& Modeless() {
  static std::vector<CDialog*> modeless;
  return modeless;
}

std::unique_ptr<CWnd> MakeControlObject(ControlKind kind) {
  switch (kind) {
    case ControlKind::kComboBox:
      return std::make_unique<CComboBox>();
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
    case ControlKind::kCheckBox:
    case ControlKind::kGroupBox:
      return std::make_unique<CButton>();
    default:
      return std::make_unique<CWnd>();
  }
}

bool IsPushButton(const WindowState& state) {
  return state.kind == ControlKind::kPushButton || state.kind == ControlKind::kDefPushButton;
}

}  // namespace

CDialog* ActiveDialog() {
  return ModalStack().empty() ? nullptr : ModalStack().back();
}

std::vector<CDialog*> ModalDialogs() {
  return ModalStack();
}

std::vector<CDialog*> ModelessDialogs() {
  return Modeless();
}

void DestroyModelessDialogsOf(const CWnd* owner) {
  // Newest first, so one owned by another modeless dialog goes before its owner.
  for (bool found = true; found;) {
    found = false;
    // Works on a copy because DestroyWindow changes the list. After one dialog goes the search
    // starts again with a fresh copy, since its end may have taken others with it and left stale
    // pointers in the old one.
    const std::vector<CDialog*> open = Modeless();
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      const CWnd* up = (*it)->GetOwnerWindow();
      // Climbs through modeless dialogs only. If B is owned by modeless A and A by modal M, the
      // walk from B for owner M passes A and reaches M, so B counts as M's.
      while (up != nullptr && up != owner) {
        const auto* dialog = dynamic_cast<const CDialog*>(up);
        up = dialog != nullptr && dialog->IsModeless() ? dialog->GetOwnerWindow() : nullptr;
      }
      // A walk that finds nothing ends at null, which would equal a null owner; the second test
      // keeps such a call from destroying anything.
      if (up == owner && owner != nullptr) {
        (*it)->DestroyWindow();
        found = true;
        break;
      }
    }
  }
}

void DestroyAllModelessDialogs() {
  while (!Modeless().empty()) {
    CDialog* newest = Modeless().back();
    newest->DestroyWindow();
    // Uses the pointer's value alone, since the object may be gone. The removal guarantees that
    // the list shrinks and the loop ends.
    std::erase(Modeless(), newest);  // even when it refused to go
  }
}

namespace {

// Handlers running per modeless dialog, and the dialogs to destroy once none runs.
std::map<const CWnd*, int>& RunningHandlers() {
  static std::map<const CWnd*, int> running;
  return running;
}

std::set<const CWnd*>& DestroyWhenIdle() {
  static std::set<const CWnd*> waiting;
  return waiting;
}

}  // namespace

// Handlers can nest: a message sent from inside a handler raises the count to 2, and its end
// lowers it to 1, so a postponed destruction waits for the outermost one.
HandlerScope::HandlerScope(CWnd* wnd) : wnd_(wnd) {
  ++RunningHandlers()[wnd_];
}

HandlerScope::~HandlerScope() {
  // Only the pointer's value is used until the dialog is found still open: the handler may have
  // destroyed, even deleted, it.
  auto it = RunningHandlers().find(wnd_);
  if (it == RunningHandlers().end() || --it->second > 0) return;
  RunningHandlers().erase(it);
  // The erase both asks whether a destruction was postponed and withdraws the request, so it is
  // carried out once.
  if (DestroyWhenIdle().erase(wnd_) == 0) return;
  for (CDialog* dialog : Modeless()) {
    if (dialog == wnd_) {
      dialog->DestroyWindow();
      // DestroyWindow removes the dialog from the list being walked, so the loop must not continue
      // after it.
      break;
    }
  }
}

void EndModelessDialogs() {
  const std::vector<CDialog*> open = Modeless();
  // All timers stop before the first window goes, so none of these dialogs gets a timer call while
  // the others come down.
  for (CDialog* dialog : open) WindowAccess::KillAllTimers(*dialog);
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    CDialog* dialog = *it;
    // Destroying a newer dialog may already have taken this one, so the copied pointer is looked
    // up before it is used.
    if (std::find(Modeless().begin(), Modeless().end(), dialog) == Modeless().end()) continue;
    if (RunningHandlers().contains(dialog)) {
      dialog->ShowWindow(SW_HIDE);
      // Picked up by ~HandlerScope when the dialog's last running handler returns.
      DestroyWhenIdle().insert(dialog);
    } else {
      dialog->DestroyWindow();
    }
  }
}

CWnd* WindowAccess::NextTabStop(const CDialog& dialog, const CWnd* from, bool backwards) {
  if (!dialog.state_) return nullptr;
  const auto& children = dialog.state_->children;
  const int count = static_cast<int>(children.size());
  // Starts just outside the list when from is null or not a child: forwards the first index tried
  // is 0, backwards it is count - 1.
  int start = backwards ? count : -1;
  for (int i = 0; i < count; ++i) {
    if (children[static_cast<size_t>(i)].get() == from) start = i;
  }
  for (int step = 1; step <= count; ++step) {
    // The added count keeps the index from going negative: with 3 children, backwards from 0 gives
    // -1 % 3 = -1, then (-1 + 3) % 3 = 2. The last step comes back to from itself, which is
    // returned when it is the sole tab stop.
    const int index = ((start + (backwards ? -step : step)) % count + count) % count;
    CWnd* candidate = children[static_cast<size_t>(index)].get();
    const WindowState* state = candidate->state_.get();
    if ((state->style & WS_TABSTOP) != 0 && state->enabled) return candidate;
  }
  return nullptr;
}

// Sent as a command rather than a direct call to OnCancel, so a derived class's message map can
// take it.
void WindowAccess::PressEscape(CDialog& dialog) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void WindowAccess::PressEnter(CDialog& dialog, CWnd* focused) {
  if (focused != nullptr && focused->state_ && IsPushButton(*focused->state_)) {
    // A push button with the focus is the default one for the moment.
    OperatorClicked(*focused);
    return;
  }
  // The first default push button in template order supplies the id; IDOK stands when the template
  // has none.
  int id = IDOK;
  if (dialog.state_) {
    for (const auto& child : dialog.state_->children) {
      if (child->state_->kind == ControlKind::kDefPushButton) {
        id = child->state_->id;
        break;
      }
    }
  }
  CWnd* button = dialog.GetDlgItem(id);
  if (button != nullptr && IsPushButton(*button->state_)) {
    OperatorClicked(*button);
  } else {
    // Without a push button of that id the command is still sent, so a dialog with no OK button
    // can handle Enter.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
  }
}

}  // namespace afx

using afx::ControlKind;
using afx::WindowState;

// Enter, Escape and the close box arrive here as commands. OnOK and OnCancel are virtual, so an
// override in a derived class runs without a map entry of its own.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT template_id, CWnd* parent) : template_id_(template_id), parent_(parent) {}

CDialog::~CDialog() {
  if (modeless_ && state_) {
    // The object goes with its window still open: the window goes first (no PostNcDestroy:
    // the object is already being destroyed).
    std::erase(afx::Modeless(), this);
    afx::DestroyWhenIdle().erase(this);
    if (afx::Backend* backend = afx::CurrentBackend(); backend != nullptr && modeless_created_) {
      backend->DestroyDialogWindow(*this);
    }
  }
  DestroyWindowState();
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  afx::Backend* backend = afx::CurrentBackend();
  if (state_) {
    std::fprintf(stderr, "Dialog %u is already open.\n", template_id);
    return FALSE;
  }
  if (backend == nullptr) {
    std::fprintf(stderr, "Dialog %u cannot open: no window back end is installed.\n", template_id);
    return FALSE;
  }
  const afx::DialogTemplate* dialog_template = afx::FindDialogTemplate(template_id);
  if (dialog_template == nullptr) {
    std::fprintf(stderr, "Dialog %u cannot open: the resources hold no such dialog.\n",
                 template_id);
    return FALSE;
  }
  template_id_ = template_id;
  // A null parent keeps the owner given to the constructor.
  if (parent != nullptr) parent_ = parent;
  modeless_ = true;
  ended_ = false;
  result_ = -1;
  CreateFromTemplate(*dialog_template);
  state_->modeless = true;
  // Listed before OnInitDialog runs, so a dialog that destroys itself there, or an ending program,
  // finds it in the list.
  afx::Modeless().push_back(this);
  backend->CreateDialogWindow(*this);
  // Set once the back end has made the window; DestroyWindow and the destructor ask the back end
  // to destroy it only when this is true.
  modeless_created_ = true;
  const BOOL focus_first = OnInitDialog();
  if (!state_) return FALSE;  // OnInitDialog destroyed it
  state_->visible = true;
  backend->ShowDialogWindow(*this);
  if (focus_first) {
    if (CWnd* first = afx::WindowAccess::NextTabStop(*this, nullptr, false)) first->SetFocus();
  }
  return TRUE;
}

void CDialog::MapDialogRect(LPRECT rect) const {
  const afx::Backend* backend = afx::CurrentBackend();
  // Without a back end or an open window the rectangle keeps its dialog units.
  if (rect == nullptr || backend == nullptr || !state_) return;
  *rect = backend->MapDialogRect(*this, CRect(*rect));
}

BOOL CDialog::DestroyWindow() {
  // Modal dialogs end through EndDialog instead, and a second call on a closed dialog has nothing
  // to do.
  if (!modeless_ || !state_) return FALSE;
  std::erase(afx::Modeless(), this);
  afx::DestroyWhenIdle().erase(this);
  // Windows this one owns go first.
  afx::DestroyModelessDialogsOf(this);
  if (afx::Backend* backend = afx::CurrentBackend(); backend != nullptr && modeless_created_) {
    backend->DestroyDialogWindow(*this);
  }
  // Cleared before PostNcDestroy, so a destructor that runs from there makes no second request to
  // the back end.
  modeless_created_ = false;
  DestroyWindowState();
  PostNcDestroy();  // may delete this
  return TRUE;
}

void CDialog::CreateFromTemplate(const afx::DialogTemplate& dialog_template) {
  auto state = std::make_unique<WindowState>();
  state->is_dialog = true;
  state->style = dialog_template.style;
  state->ex_style = dialog_template.ex_style;
  state->dialog_units = CRect(0, 0, dialog_template.cx, dialog_template.cy);
  // Keeps a pointer, not a copy: the template must outlive the window, and OnInitDialog reads its
  // combo box items through it.
  state->dialog_template = &dialog_template;
  state->text = dialog_template.caption != nullptr ? dialog_template.caption : "";
  state->parent = parent_;
  afx::WindowAccess::Attach(*this, std::move(state));

  int index = 0;
  for (const afx::ControlTemplate& control : dialog_template.controls) {
    std::unique_ptr<CWnd> child = afx::MakeControlObject(control.kind);
    auto child_state = std::make_unique<WindowState>();
    child_state->parent = this;
    child_state->id = control.id;
    child_state->kind = control.kind;
    child_state->style = control.style;
    child_state->ex_style = control.ex_style;
    child_state->enabled = (control.style & WS_DISABLED) == 0;
    // Converts position and size to corners: x 10, y 20, cx 50, cy 14 gives (10, 20) to (60, 34),
    // still in dialog units.
    child_state->dialog_units =
        CRect(control.x, control.y, control.x + control.cx, control.y + control.cy);
    child_state->template_index = index++;
    // The template text of icons and combo boxes is not taken as window text.
    const bool has_label = control.kind != ControlKind::kIcon &&
                           control.kind != ControlKind::kComboBox && control.text != nullptr;
    if (has_label) child_state->text = control.text;
    afx::WindowAccess::Attach(*child, std::move(child_state));
    state_->children.push_back(std::move(child));
  }
}

void CDialog::DestroyWindowState() {
  // The application forgets its main window when that window goes, so nothing can reach the
  // dialog object through it afterwards.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this && state_) {
    app->m_pMainWnd = nullptr;
  }
  afx::WindowAccess::Detach(*this);
}

INT_PTR CDialog::DoModal() {
  afx::Backend* backend = afx::CurrentBackend();
  if (state_) {
    std::fprintf(stderr, "Dialog %u is already open.\n", template_id_);
    return -1;
  }
  if (backend == nullptr) {
    std::fprintf(stderr, "Dialog %u cannot open: no window back end is installed.\n", template_id_);
    return -1;
  }
  const afx::DialogTemplate* dialog_template = afx::FindDialogTemplate(template_id_);
  if (dialog_template == nullptr) {
    std::fprintf(stderr, "Dialog %u cannot open: the resources hold no such dialog.\n",
                 template_id_);
    return -1;
  }

  ended_ = false;
  result_ = -1;
  // Asked before anything is created or put on the stack, so this early return has nothing to
  // undo.
  if (afx::CheckEndRequest()) {
    // The program is ending: the operator never sees this window.
    result_ = IDCANCEL;
    return result_;
  }
  modeless_ = false;
  CreateFromTemplate(*dialog_template);
  afx::ModalStack().push_back(this);

  // Whatever happens inside (a test's step may throw), the window goes away with this scope.
  // The modeless windows it owns go before it.
  struct WindowScope {
    CDialog& dialog;
    afx::Backend& backend;
    // Stays false if CreateDialogWindow throws, so the destructor does not ask the back end to
    // destroy a window that was never finished.
    bool created = false;
    ~WindowScope() {
      auto& stack = afx::ModalStack();
      // Removes this dialog by value, so the result does not depend on its being the last on the
      // stack.
      stack.erase(std::remove(stack.begin(), stack.end(), &dialog), stack.end());
      afx::DestroyModelessDialogsOf(&dialog);
      if (created) backend.DestroyDialogWindow(dialog);
      dialog.DestroyWindowState();
    }
  } scope{*this, *backend};

  backend->CreateDialogWindow(*this);
  scope.created = true;
  platform::MarkStartPhase("dialog window built");
  const BOOL focus_first = OnInitDialog();
  platform::MarkStartPhase("dialog initialised");
  // OnInitDialog may already have called EndDialog, for example after a failed UpdateData; the
  // window is then never shown and the loop is skipped.
  if (!ended_) {
    state_->visible = true;
    backend->ShowDialogWindow(*this);
    platform::MarkStartPhase("dialog show requested");
    if (focus_first && state_) {
      for (const auto& child : state_->children) {
        if ((afx::WindowAccess::State(*child)->style & WS_TABSTOP) != 0) {
          child->SetFocus();
          break;
        }
      }
    }
    backend->RunModalLoop(*this);
  }
  return result_;
}

BOOL CDialog::OnInitDialog() {
  if (state_ && state_->dialog_template != nullptr) {
    // The lists are filled before UpdateData(FALSE), so the exchange finds the items already in
    // place.
    for (const afx::ComboInitData& data : state_->dialog_template->init_data) {
      CComboBox* combo = GetComboBox(data.control_id);
      if (combo == nullptr) continue;
      for (const char* item : data.items) combo->AddString(item);
    }
  }
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  // TRUE lets Create or DoModal focus a tab stop; an override that has set the focus itself
  // returns FALSE to keep it.
  return TRUE;
}

void CDialog::EndDialog(int result) {
  if (!state_) return;
  ended_ = true;
  // Stored before the loop is told to end, since DoModal returns this value. The window itself
  // goes later, when DoModal's scope closes.
  result_ = result;
  if (afx::Backend* backend = afx::CurrentBackend()) backend->EndModalLoop(*this);
}

void CDialog::OnOK() {
  // A refused field leaves the dialog open with its contents, so the operator can correct it.
  if (!UpdateData(TRUE)) return;
  if (modeless_) {
    // PostNcDestroy may delete the object in this call, so no member is used after it.
    DestroyWindow();
    return;
  }
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  if (modeless_) {
    DestroyWindow();
    return;
  }
  EndDialog(IDCANCEL);
}

void CDialog::DefaultClose() {
  // Takes the same route as Escape, so a class that overrides OnCancel handles both in one place.
  SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}
