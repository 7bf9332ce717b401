/*
 * Plays the window system for the framework: the nested Backend receives the framework's calls,
 * keeps track of open dialogs and boxes in ScriptedUi, and records what is shown or drawn. Modal
 * loops and message boxes call the script's handlers directly, so nested dialogs are nested calls
 * on the C++ stack. An operator step finds the active dialog through TopForInput, then the
 * control, and passes the input to the framework through WindowAccess. AdvanceTime moves the
 * virtual clock and pumps the timers that have fallen due.
 */
#include "platform/afx/scripted/scripted_ui.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/afx/combo_box.h"
#include "platform/afx/dialog_units.h"
#include "platform/afx/program_end.h"
#include "platform/afx/window_state.h"

namespace afx::scripted {
namespace {

// Device contexts of this back end: one that paints (inside Paint) and one that paints nothing.
HDC PaintingDc() {
  // The address of a static serves as the handle: non-null, different for each of the three
  // functions, and only ever compared here.
  static int marker;
  return reinterpret_cast<HDC>(&marker);
}
HDC NullDc() {
  static int marker;
  return reinterpret_cast<HDC>(&marker);
}
HDC ImageDc() {
  static int marker;
  return reinterpret_cast<HDC>(&marker);
}

// The mask strips the icon and default-button bits first, so MB_YESNO combined with a question
// icon still gives IDYES.
int DefaultAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

std::string Describe(const CDialog& dialog) {
  const WindowState* state = WindowAccess::State(dialog);
  return state != nullptr ? "\"" + state->text + "\"" : "(closed)";
}

// True for the dialog itself and its direct children; null belongs to no dialog.
bool BelongsTo(const CWnd* wnd, const CDialog& dialog) {
  return wnd == &dialog || (wnd != nullptr && wnd->GetParent() == &dialog);
}

}  // namespace

// The framework's way into ScriptedUi. Its saved_focus_ runs parallel to dialogs_ and
// boxes_at_depth_ of the outer object: entry i of all three describes the same modal dialog, so
// they must grow and shrink together.
class ScriptedUi::Backend final : public afx::Backend {
 public:
  explicit Backend(ScriptedUi& ui) : ui_(ui), thread_(std::this_thread::get_id()) {}

  void CreateDialogWindow(CDialog& dialog) override {
    ui_.dialogs_opened_.push_back(WindowAccess::State(dialog)->text);
    if (dialog.IsModeless()) {
      ui_.modeless_.push_back(&dialog);
      ui_.active_modeless_ = &dialog;
      return;
    }
    // The new modal dialog takes the operator's input. Closing it does not make the earlier
    // modeless window active again; a script does that with Activate.
    ui_.active_modeless_ = nullptr;
    ui_.dialogs_.push_back(&dialog);
    ui_.boxes_at_depth_.push_back(0);
    saved_focus_.push_back(ui_.focused_);
  }
  void ShowDialogWindow(CDialog& /*dialog*/) override {}
  void RunModalLoop(CDialog& dialog) override { ui_.RunLoopFor(dialog); }
  void EndModalLoop(CDialog& /*dialog*/) override {}
  void DestroyDialogWindow(CDialog& dialog) override {
    if (dialog.IsModeless()) {
      std::erase(ui_.modeless_, &dialog);
      // Top dereferences active_modeless_ without a further check, so it must not outlive the
      // window. Input falls back to the innermost modal dialog.
      if (ui_.active_modeless_ == &dialog) ui_.active_modeless_ = nullptr;
      if (BelongsTo(ui_.focused_, dialog)) ui_.focused_ = nullptr;
      return;
    }
    auto it = std::find(ui_.dialogs_.begin(), ui_.dialogs_.end(), &dialog);
    if (it == ui_.dialogs_.end()) return;
    // The position is taken before any erase, as it also addresses the two parallel vectors. The
    // dialog need not be the innermost one.
    const auto index = it - ui_.dialogs_.begin();
    // Focus goes back where it was before the dialog opened, as the window system restores it.
    CWnd* restored = saved_focus_[static_cast<size_t>(index)];
    ui_.dialogs_.erase(it);
    ui_.boxes_at_depth_.erase(ui_.boxes_at_depth_.begin() + index);
    saved_focus_.erase(saved_focus_.begin() + index);
    // Focus that already lies outside the closing dialog stays where it is.
    if (BelongsTo(ui_.focused_, dialog)) ui_.focused_ = restored;
  }

  void WindowChanged(CWnd& /*wnd*/, Change /*what*/) override {}
  // This back end's controls are the framework's records themselves.
  bool ReadText(const CWnd& wnd, std::string& text) const override {
    const WindowState* state = WindowAccess::State(wnd);
    if (state == nullptr) return false;
    text = state->text;
    return true;
  }
  bool ReadSelection(const CWnd& combo, int& index) const override {
    const WindowState* state = WindowAccess::State(combo);
    if (state == nullptr) return false;
    index = state->cur_sel;
    return true;
  }
  void FocusChanged(CWnd& control) override { ui_.focused_ = &control; }
  void TimerStarted(CWnd& /*wnd*/, UINT_PTR /*id*/, UINT /*elapse_ms*/) override {}
  void TimerStopped(CWnd& /*wnd*/, UINT_PTR /*id*/) override {}

  int ShowMessageBox(const platform::MessageBoxRequest& request) override {
    if (std::this_thread::get_id() != thread_) {
      // Another thread cannot enter the operator's script; its box is recorded and answered.
      ui_.RecordBox(request);
      return DefaultAnswer(request.type);
    }
    return ui_.ShowBox(request);
  }
  // Only marks the boxes. Each ShowBox on the stack reads its own mark once its handler has
  // returned.
  void CloseMessageBoxes() override { ui_.box_closed_.assign(ui_.box_closed_.size(), true); }

  CRect ClientRect(const CWnd& wnd) const override {
    const WindowState* state = WindowAccess::State(wnd);
    if (state == nullptr) return CRect();
    // By the usual dialog-unit rule (x * 6 / 4, y * 13 / 8), 200 by 80 units become 300 by 130
    // pixels. Only the size is kept, since a client area starts at 0, 0.
    const CRect pixels = DialogUnitsToPixels(state->dialog_units, {kBaseUnitX, kBaseUnitY});
    return CRect(0, 0, pixels.Width(), pixels.Height());
  }
  BOOL IsIconic(const CWnd& /*wnd*/) const override { return ui_.iconic_ ? TRUE : FALSE; }

  // Outside ScriptedUi::Paint the program still gets a non-null context, but what it draws there
  // is not recorded.
  HDC BeginPaint(CWnd& /*wnd*/) override { return ui_.painting_ ? PaintingDc() : NullDc(); }
  void EndPaint(CWnd& /*wnd*/, HDC /*dc*/) override {}
  BOOL DrawIcon(HDC dc, int x, int y, HICON icon) override {
    if (dc == PaintingDc()) ui_.drawn_icons_.push_back({x, y, icon});
    return TRUE;
  }

  void Draw(HDC dc, const DrawOp& op) override {
    if (dc == PaintingDc()) ui_.drawn_.push_back(op);
    if (dc == ImageDc() && !ui_.images_.empty()) ui_.images_.back().ops.push_back(op);
  }

  bool PaintToPng(CWnd* /*font_window*/, int width, int height,
                  const std::function<void(HDC)>& paint, const std::string& path,
                  std::string& /*error*/) override {
    // Added before paint runs, because Draw appends each operation to the last image.
    ui_.images_.push_back({path, width, height, {}});
    paint(ImageDc());
    return true;
  }

  bool AskSaveFileName(const SaveFileRequest& request, std::string& path) override {
    ui_.save_requests_.push_back(request);
    if (!ui_.save_file_handler_) return false;
    // Called through a copy, so that the handler may install another one while it runs.
    SaveFileHandler handler = ui_.save_file_handler_;
    // What the operator typed, as the system's dialog completes it; a dialog that the program's
    // ending closed while it was open is cancelled.
    path = handler(request, ui_);
    if (afx::ClosingEveryWindow()) return false;
    if (!path.empty()) path = afx::WithDefaultExtension(path, request.default_extension);
    return !path.empty();
  }

  void BringToFront(CWnd& wnd) override {
    auto* dialog = dynamic_cast<CDialog*>(&wnd);
    // Modal dialogs and plain controls are left alone: the order of dialogs_ is the nesting of the
    // modal loops and must not change here.
    if (dialog == nullptr || !dialog->IsModeless()) return;
    std::erase(ui_.modeless_, dialog);
    ui_.modeless_.push_back(dialog);
    ui_.active_modeless_ = dialog;
  }

 private:
  ScriptedUi& ui_;
  std::thread::id thread_;
  std::vector<CWnd*> saved_focus_;
};

ScriptedUi::ScriptedUi() {
  if (auto* virtual_clock = dynamic_cast<platform::VirtualClock*>(&platform::CurrentClock())) {
    clock_ = virtual_clock;
  } else {
    own_clock_ = std::make_unique<platform::VirtualClock>();
    clock_scope_ = std::make_unique<platform::ScopedClock>(*own_clock_);
    clock_ = own_clock_.get();
  }
  backend_ = std::make_unique<Backend>(*this);
  backend_scope_ = std::make_unique<afx::ScopedBackend>(*backend_);
  // Each script plays a program of its own: one that an earlier script ended runs again.
  ResetClosingEveryWindow();
}

// Releases the back end first and the clock second, the reverse of their installation, while
// backend_ and own_clock_ still exist.
ScriptedUi::~ScriptedUi() {
  ResetClosingEveryWindow();
  backend_scope_.reset();
  clock_scope_.reset();
}

// Leaves the steps in the pending pair, since DoModal has no parameter for them; it comes back
// through Backend::RunModalLoop to RunLoopFor, which takes them if the dialog matches. Clearing
// the pair afterwards covers a DoModal that returns without reaching its loop, so that the steps
// cannot run for a later dialog at the same address.
INT_PTR ScriptedUi::RunModal(CDialog& dialog, const Steps& steps) {
  pending_dialog_ = &dialog;
  pending_steps_ = steps;
  const INT_PTR result = dialog.DoModal();
  pending_dialog_ = nullptr;
  pending_steps_ = nullptr;
  return result;
}

void ScriptedUi::RunLoopFor(CDialog& dialog) {
  // A dialog can be ended before its loop starts, while it initialises; no step may then run on
  // it.
  if (dialog.IsModalEnded()) return;
  if (pending_dialog_ == &dialog) {
    // The pair is emptied before the steps run, so they may call RunModal themselves, and dialogs
    // the program opens meanwhile go to dialog_handler_.
    Steps steps = std::move(pending_steps_);
    pending_dialog_ = nullptr;
    pending_steps_ = nullptr;
    if (steps) steps(*this);
  } else if (dialog_handler_) {
    DialogHandler handler = dialog_handler_;  // the handler may replace itself
    handler(dialog, *this);
  }
  // The operator leaves: Escape, and if the dialog ignores even that, it is ended as cancelled,
  // so that no script can leave a loop running.
  if (!dialog.IsModalEnded()) WindowAccess::PressEscape(dialog);
  if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
}

// Returns a copy, not a reference into boxes_: another thread may add a box, or the script may
// clear the list, while the handler still uses this one.
Box ScriptedUi::RecordBox(const platform::MessageBoxRequest& request) {
  Box box{request.text, request.caption, request.type, request.owner};
  std::lock_guard lock(boxes_mutex_);
  boxes_.push_back(box);
  return box;
}

std::vector<Box> ScriptedUi::Boxes() const {
  std::lock_guard lock(boxes_mutex_);
  return boxes_;
}

void ScriptedUi::ClearBoxes() {
  std::lock_guard lock(boxes_mutex_);
  boxes_.clear();
}

// Records the box and, without a handler, answers it at once without counting it as open. With a
// handler, three records mark it open while the handler runs: the total, the count of the
// innermost modal dialog, and a closed mark of its own.
int ScriptedUi::ShowBox(const platform::MessageBoxRequest& request) {
  const Box box = RecordBox(request);
  if (!box_handler_) return DefaultAnswer(request.type);
  ++open_boxes_;
  if (!boxes_at_depth_.empty()) ++boxes_at_depth_.back();
  box_closed_.push_back(false);
  // Remembered because the handler may change the stack of dialogs. With two dialogs open it is 2
  // and the count at index 1 is lowered later, if that level still exists; with none it is 0 and
  // no dialog's count is touched.
  const size_t depth = boxes_at_depth_.size();
  // Undoes the bookkeeping in its destructor, so the counts also recover when a handler throws, as
  // a refused step does.
  struct Closing {
    ScriptedUi& ui;
    size_t depth;
    ~Closing() {
      --ui.open_boxes_;
      ui.box_closed_.pop_back();
      if (depth > 0 && ui.boxes_at_depth_.size() >= depth) --ui.boxes_at_depth_[depth - 1];
    }
  } closing{*this, depth};
  BoxHandler handler = box_handler_;
  const int answer = handler(box, *this);
  // The result is worked out before `closing` is destroyed, so back() is still this box's mark.
  return box_closed_.back() ? ClosedBoxAnswer(request.type) : answer;
}

CDialog& ScriptedUi::Top() const {
  if (active_modeless_ != nullptr) return *active_modeless_;
  if (dialogs_.empty()) throw std::logic_error("no dialog is open");
  return *dialogs_.back();
}

// Top, with the rule that boxes block input. A modeless window is blocked by any open box, a modal
// dialog only by boxes opened over it. If dialog A shows a box and its handler opens dialog B, the
// counts are {1, 0}: B takes input, and A does not until the box is gone.
CDialog& ScriptedUi::TopForInput() const {
  CDialog& top = Top();
  if (&top == active_modeless_) {
    if (open_boxes_ > 0) {
      throw std::logic_error("dialog " + Describe(top) +
                             " takes no input while a message box is open");
    }
    return top;
  }
  if (boxes_at_depth_.back() > 0) {
    throw std::logic_error("dialog " + Describe(top) +
                           " takes no input while a message box is open over it");
  }
  return top;
}

// Goes through Top, not TopForInput, so reads also work while a box is open. Steps call
// TopForInput first.
CWnd& ScriptedUi::Control(int id) const {
  CDialog& top = Top();
  CWnd* control = top.GetDlgItem(id);
  if (control == nullptr) {
    throw std::invalid_argument("dialog " + Describe(top) + " has no control " +
                                std::to_string(id));
  }
  return *control;
}

CDialog* ScriptedUi::ActiveDialog() const {
  if (active_modeless_ != nullptr) return active_modeless_;
  return dialogs_.empty() ? nullptr : dialogs_.back();
}

void ScriptedUi::Activate(CDialog* dialog) {
  if (dialog != nullptr &&
      std::find(modeless_.begin(), modeless_.end(), dialog) == modeless_.end()) {
    throw std::invalid_argument("dialog " + Describe(*dialog) + " is no open modeless window");
  }
  if (dialog != nullptr) {
    // Moved to the end, which is the front of the modeless windows.
    std::erase(modeless_, dialog);
    modeless_.push_back(dialog);
  }
  active_modeless_ = dialog;
}

CDialog* ScriptedUi::FindModeless(const std::string& caption) const {
  for (CDialog* dialog : modeless_) {
    // rfind limited to position 0 is a prefix test: "Set" finds "Settings". The search runs back
    // to front, so the rearmost match wins, and an empty caption matches the first window.
    if (WindowAccess::State(*dialog)->text.rfind(caption, 0) == 0) return dialog;
  }
  return nullptr;
}

bool ScriptedUi::IsEnabled(int id) const {
  return WindowAccess::State(Control(id))->enabled;
}

void ScriptedUi::PressTab(bool backwards) {
  CDialog& top = TopForInput();
  // Focus outside this dialog, or on the dialog itself, gives no starting control. If NextTabStop
  // finds nothing, the focus stays.
  const CWnd* from = BelongsTo(focused_, top) && focused_ != &top ? focused_ : nullptr;
  if (CWnd* next = WindowAccess::NextTabStop(top, from, backwards)) focused_ = next;
}

void ScriptedUi::Click(int id) {
  TopForInput();
  CWnd& control = Control(id);
  const ControlKind kind = WindowAccess::State(control)->kind;
  // Labels, group boxes and icons do not take the focus, but the click is still passed on.
  if (kind != ControlKind::kStatic && kind != ControlKind::kGroupBox &&
      kind != ControlKind::kIcon) {
    focused_ = &control;
  }
  WindowAccess::OperatorClicked(control);
}

void ScriptedUi::Type(int id, const std::string& text) {
  TopForInput();
  CWnd& control = Control(id);
  const WindowState* state = WindowAccess::State(control);
  if (state->kind != ControlKind::kEdit && state->kind != ControlKind::kComboBox) {
    throw std::invalid_argument("control " + std::to_string(id) + " takes no typing");
  }
  if (state->kind == ControlKind::kEdit && (state->style & ES_READONLY) != 0) {
    throw std::logic_error("edit " + std::to_string(id) + " is read-only");
  }
  // CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2), so the whole mask is compared;
  // testing for non-zero would also refuse combo boxes with an edit part.
  if (state->kind == ControlKind::kComboBox &&
      (state->style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST) {
    throw std::logic_error("combo box " + std::to_string(id) + " is a drop-down list: no typing");
  }
  focused_ = &control;
  WindowAccess::OperatorTyped(control, text);
}

void ScriptedUi::SelectItem(int id, int index) {
  TopForInput();
  CWnd& control = Control(id);
  const WindowState* state = WindowAccess::State(control);
  if (state->kind != ControlKind::kComboBox) {
    throw std::invalid_argument("control " + std::to_string(id) + " is no combo box");
  }
  if (index < 0 || index >= static_cast<int>(state->items.size())) {
    throw std::out_of_range("combo box " + std::to_string(id) + " has no item " +
                            std::to_string(index));
  }
  focused_ = &control;
  WindowAccess::OperatorSelected(control, index);
}

void ScriptedUi::SelectText(int id, const std::string& text) {
  TopForInput();
  auto* combo = dynamic_cast<CComboBox*>(&Control(id));
  if (combo == nullptr) {
    throw std::invalid_argument("control " + std::to_string(id) + " is no combo box");
  }
  // Starting after -1 searches from the first item. SelectItem then does the focus and the
  // notifications, so both ways of choosing behave alike.
  const int index = combo->FindStringExact(-1, text.c_str());
  if (index == CB_ERR) {
    throw std::out_of_range("combo box " + std::to_string(id) + " has no item \"" + text + "\"");
  }
  SelectItem(id, index);
}

void ScriptedUi::PressEscape() {
  WindowAccess::PressEscape(TopForInput());
}

void ScriptedUi::PressEnter(int focused_id) {
  CDialog& top = TopForInput();
  CWnd& control = Control(focused_id);
  focused_ = &control;
  WindowAccess::PressEnter(top, &control);
}

void ScriptedUi::PressCloseBox() {
  WindowAccess::SystemCommand(TopForInput(), SC_CLOSE);
}

void ScriptedUi::SystemCommand(UINT command) {
  WindowAccess::SystemCommand(TopForInput(), command);
}

// Pumps after every millisecond so that each tick runs at its own time. A 100 ms timer ticks three
// times in AdvanceTime(300); one jump of 300 ms would merge those ticks into one.
void ScriptedUi::AdvanceTime(unsigned ms) {
  for (unsigned i = 0; i < ms; ++i) {
    clock_->Advance(1000);
    PumpTimers();
  }
}

BOOL ScriptedUi::QueryEndSession(LPARAM reason) {
  BOOL agreed = TRUE;
  // Loops over a copy, because a handler may open or close dialogs and so change dialogs_. A
  // refusal does not end the loop; the remaining dialogs are still asked.
  const std::vector<CDialog*> dialogs = dialogs_;
  for (CDialog* dialog : dialogs) {
    if (WindowAccess::Send(*dialog, WM_QUERYENDSESSION, 0, reason) == FALSE) agreed = FALSE;
  }
  return agreed;
}

void ScriptedUi::EndSession(BOOL ending, LPARAM reason) {
  const std::vector<CDialog*> dialogs = dialogs_;
  for (CDialog* dialog : dialogs) {
    WindowAccess::Send(*dialog, WM_ENDSESSION, static_cast<WPARAM>(ending), reason);
  }
  // The program's hidden top-level window gets it too, the one that is there before any dialog
  // (a box of the bring-up may be all that is open).
  if (ending != FALSE) afx::EndSession();
}

void ScriptedUi::PumpTimers() {
  // Read once for the round: if a handler moves the clock on, ticks that fall due by that are left
  // to a later pump.
  const uint64_t now = afx::NowMs();
  // Every open dialog's timers, outermost first, then the modeless ones: a modal loop serves all
  // windows of the thread. A handler may close windows, so each is found again by its handle.
  std::vector<HWND> windows;
  for (CDialog* dialog : dialogs_) windows.push_back(dialog->GetSafeHwnd());
  for (CDialog* dialog : modeless_) windows.push_back(dialog->GetSafeHwnd());
  for (HWND hwnd : windows) {
    CWnd* dialog = CWnd::FromHandle(hwnd);
    if (dialog == nullptr) continue;
    // The window pointers are turned into handles before the first dispatch, since one tick's
    // handler may destroy a window whose tick comes later in the list.
    std::vector<std::pair<HWND, UINT_PTR>> due;
    for (auto& [wnd, id] : WindowAccess::CollectDue(*dialog, now)) {
      due.emplace_back(wnd->GetSafeHwnd(), id);
    }
    for (auto& [handle, id] : due) {
      if (CWnd* wnd = CWnd::FromHandle(handle)) WindowAccess::Dispatch(*wnd, id);
    }
  }
}

void ScriptedUi::Paint() {
  CDialog& top = Top();
  drawn_icons_.clear();
  drawn_.clear();
  // While this is set, BeginPaint hands out the recording context. The records were emptied first,
  // so they hold this painting alone.
  painting_ = true;
  // Resets the flag even if the WM_PAINT handler throws; otherwise later painting by the program
  // would be recorded too.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{painting_};
  WindowAccess::Send(top, WM_PAINT);
}

bool ScriptedUi::Exists(int id) const {
  return Top().GetDlgItem(id) != nullptr;
}

std::string ScriptedUi::Text(int id) const {
  return WindowAccess::State(Control(id))->text;
}

bool ScriptedUi::IsChecked(int id) const {
  // Any other state, the indeterminate one included, reads as not checked.
  return WindowAccess::State(Control(id))->check == BST_CHECKED;
}

std::vector<std::string> ScriptedUi::ComboItems(int id) const {
  return WindowAccess::State(Control(id))->items;
}

int ScriptedUi::ComboSelection(int id) const {
  return WindowAccess::State(Control(id))->cur_sel;
}

std::string ScriptedUi::Caption() const {
  return WindowAccess::State(Top())->text;
}

CRect ScriptedUi::ControlRect(int id) const {
  return WindowAccess::State(Control(id))->dialog_units;
}

std::string ScriptedUi::ToolTip(int id) const {
  return WindowAccess::State(Control(id))->tool_tip;
}

std::string ScriptedUi::AccessibleName(int id) const {
  return AccessibleNameOf(Control(id));
}

int ScriptedUi::FocusedControl() const {
  // Focus in a window other than the active one counts as none.
  if (focused_ == nullptr || dialogs_.empty() || !BelongsTo(focused_, Top())) return 0;
  return focused_->GetDlgCtrlID();
}

std::vector<CMenu::Item> ScriptedUi::SystemMenuItems() const {
  const WindowState* state = WindowAccess::State(Top());
  // No WS_SYSMENU style means no menu at all. A menu stored in the window's state is reported as
  // it is; otherwise the default entries are built in a temporary menu, so that reading does not
  // change the window.
  if ((state->style & WS_SYSMENU) == 0) return {};
  if (state->system_menu) return state->system_menu->Items();
  CMenu defaults;
  AddDefaultSystemMenuItems(defaults);
  return defaults.Items();
}

bool ScriptedUi::HasTimer(UINT_PTR id) const {
  return WindowAccess::State(Top())->timers.count(id) != 0;
}

HICON ScriptedUi::Icon(bool big) const {
  return Top().GetIcon(big ? TRUE : FALSE);
}

}  // namespace afx::scripted
