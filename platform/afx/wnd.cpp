/*
 * Keeps each window's state in the framework and lets a back end show it. Calls by the program
 * change the WindowState and then mirror the change to the back end, without notifying the
 * program. Actions of the operator arrive through WindowAccess, which updates the state first and
 * then sends WM_COMMAND to the parent dialog. A message runs from SendMessage through WindowProc
 * to the message map, and to DefWindowProc if nothing there handles it. Attach, SetSystemHandle
 * and Detach maintain one shared map from handles to objects; state_ is null before Attach and
 * after Detach, which is why methods test it first.
 */
#include "platform/afx/wnd.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/afx/backend.h"
#include "platform/afx/combo_box.h"
#include "platform/afx/data_exchange.h"
#include "platform/afx/dialog.h"
#include "platform/afx/menu.h"
#include "platform/afx/program_end.h"
#include "platform/afx/win_app.h"
#include "platform/afx/window_state.h"
#include "platform/winapi/clock.h"

namespace afx {
namespace {

// Handles of live windows. All windows live on the GUI thread.
std::map<HWND, CWnd*>& Handles() {
  static std::map<HWND, CWnd*> handles;
  return handles;
}

// The framework's own numbers, for back ends whose windows are no system windows (Qt, scripted).
HWND NewHandle() {
  // Numbers are not reused: the first handle is 0x10004, the next 0x10008, so a stale handle does
  // not come to mean a newer window.
  static uintptr_t next = 0x10000;
  next += 4;
  return reinterpret_cast<HWND>(next);
}

// Shows the program's change in the back end's native window; nothing is sent to the program.
void MirrorChange(CWnd& wnd, Change what) {
  // Without a back end the change stays in the framework's record alone.
  if (Backend* backend = CurrentBackend()) backend->WindowChanged(wnd, what);
}

}  // namespace

std::string CurrentText(const CWnd& wnd) {
  const WindowState* state = WindowAccess::State(wnd);
  if (state == nullptr) return {};
  std::string text;
  // The back end is asked first because its native control may hold newer text than the record;
  // the record answers when there is no back end or ReadText declines.
  if (const Backend* backend = CurrentBackend();
      backend != nullptr && backend->ReadText(wnd, text)) {
    return text;
  }
  return state->text;
}

int CurrentSelection(const CWnd& combo) {
  const WindowState* state = WindowAccess::State(combo);
  if (state == nullptr) return CB_ERR;
  int index = CB_ERR;
  if (const Backend* backend = CurrentBackend();
      backend == nullptr || !backend->ReadSelection(combo, index)) {
    index = state->cur_sel;
  }
  // The range check covers the back end's answer as well as the record: with three items 0 to 2
  // pass, while 3 or -1 gives CB_ERR, so a caller may index items with any other result.
  return index >= 0 && index < static_cast<int>(state->items.size()) ? index : CB_ERR;
}

uint64_t NowMs() {
  return platform::CurrentClock().NowMicros() / 1000;
}

WindowState* WindowAccess::State(const CWnd& wnd) {
  return wnd.state_.get();
}

LRESULT WindowAccess::Send(CWnd& wnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return wnd.SendMessage(message, wparam, lparam);
}

void WindowAccess::Attach(CWnd& wnd, std::unique_ptr<WindowState> state) {
  state->object = &wnd;
  const Backend* backend = CurrentBackend();
  // With system handles the window stays without a handle, and FromHandle cannot find it, until
  // SetSystemHandle is called.
  state->hwnd = backend != nullptr && backend->UsesSystemHandles() ? nullptr : NewHandle();
  wnd.m_hWnd = state->hwnd;
  if (state->hwnd != nullptr) Handles()[state->hwnd] = &wnd;
  wnd.state_ = std::move(state);
}

void WindowAccess::SetSystemHandle(CWnd& wnd, HWND native) {
  if (!wnd.state_) return;
  // The old key must go before the new one is entered, or FromHandle would still answer for a
  // handle the window no longer has.
  if (wnd.state_->hwnd != nullptr) Handles().erase(wnd.state_->hwnd);
  wnd.state_->hwnd = native;
  wnd.m_hWnd = native;
  if (native != nullptr) Handles()[native] = &wnd;
}

void WindowAccess::Detach(CWnd& wnd) {
  if (!wnd.state_) return;
  // Children go first, while the state that owns them still exists. The reset below then destroys
  // the child objects, whose destructors find state_ already null and do nothing more.
  for (auto& child : wnd.state_->children) Detach(*child);
  if (wnd.state_->hwnd != nullptr) Handles().erase(wnd.state_->hwnd);
  wnd.state_.reset();
  wnd.m_hWnd = nullptr;
}

void WindowAccess::SendCommandNotification(CWnd& control, UINT code) {
  WindowState* state = control.state_.get();
  if (state == nullptr || state->parent == nullptr) return;
  // The id travels in the low word and the code in the high word: id 1001 (0x3E9) with
  // CBN_SELCHANGE (1) gives 0x103E9. The dialog's handlers have run by the time this returns.
  state->parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(state->id), code),
                             reinterpret_cast<LPARAM>(control.m_hWnd));
}

// With a period of 100 ms and a tick due at 1000, a call at 1350 marks one tick and sets the next
// due time to 1450, not 1100; the missed periods are not made up.
bool WindowAccess::MarkDue(CWnd& wnd, UINT_PTR id, uint64_t now_ms) {
  if (!wnd.state_) return false;
  auto it = wnd.state_->timers.find(id);
  if (it == wnd.state_->timers.end() || now_ms < it->second.next_due_ms) return false;
  // A tick that fell due long ago is one tick; the period starts again from now.
  it->second.next_due_ms = now_ms + it->second.elapse_ms;
  // The due time has moved on even though the earlier tick is still undelivered; false keeps the
  // back end from scheduling a second dispatch for it.
  if (it->second.pending) return false;
  it->second.pending = true;
  return true;
}

bool WindowAccess::MarkPending(CWnd& wnd, UINT_PTR id) {
  if (!wnd.state_) return false;
  auto it = wnd.state_->timers.find(id);
  if (it == wnd.state_->timers.end() || it->second.pending) return false;
  it->second.pending = true;
  return true;
}

void WindowAccess::Dispatch(CWnd& wnd, UINT_PTR id) {
  if (!wnd.state_) return;
  auto it = wnd.state_->timers.find(id);
  // KillTimer erases the entry and SetTimer clears the mark, so a tick scheduled before either
  // call is dropped here.
  if (it == wnd.state_->timers.end() || !it->second.pending) return;
  // A dialog that has been told to end takes no more ticks: a close request is honoured before
  // the next tick, however long each tick takes.
  const CWnd* owner = wnd.state_->is_dialog ? &wnd : wnd.state_->parent;
  // A control's timer is judged by its parent dialog, a dialog's timer by the dialog itself.
  if (const auto* dialog = dynamic_cast<const CDialog*>(owner);
      dialog != nullptr && dialog->IsModalEnded()) {
    return;
  }
  // Cleared before the handler runs, so that a nested loop inside the handler can mark and deliver
  // the next tick of the same timer.
  it->second.pending = false;
  // The handler may kill or set timers and run nested loops; nothing here is used after it.
  if (TIMERPROC proc = it->second.proc) {
    proc(wnd.m_hWnd, WM_TIMER, id, timeGetTime());
  } else {
    wnd.SendMessage(WM_TIMER, id, 0);
  }
}

void WindowAccess::KillAllTimers(CWnd& wnd) {
  if (!wnd.state_) return;
  // The ids are copied because KillTimer erases from the map that would otherwise be iterated.
  std::vector<UINT_PTR> ids;
  for (const auto& [id, timer] : wnd.state_->timers) ids.push_back(id);
  for (UINT_PTR id : ids) wnd.KillTimer(id);
  for (auto& child : wnd.state_->children) KillAllTimers(*child);
}

std::vector<std::pair<CWnd*, UINT_PTR>> WindowAccess::CollectDue(CWnd& wnd, uint64_t now_ms) {
  std::vector<std::pair<CWnd*, UINT_PTR>> due;
  if (!wnd.state_) return due;
  std::vector<UINT_PTR> ids;
  for (const auto& [id, timer] : wnd.state_->timers) ids.push_back(id);
  for (UINT_PTR id : ids) {
    // The result is ignored on purpose: a tick left pending from an earlier round must be listed
    // too, and the test below catches both cases. MarkDue erases nothing, so at(id) finds the
    // entry.
    MarkDue(wnd, id, now_ms);
    if (wnd.state_->timers.at(id).pending) due.emplace_back(&wnd, id);
  }
  for (auto& child : wnd.state_->children) {
    auto child_due = CollectDue(*child, now_ms);
    due.insert(due.end(), child_due.begin(), child_due.end());
  }
  return due;
}

void WindowAccess::OperatorTyped(CWnd& control, const std::string& text) {
  WindowState* state = control.state_.get();
  // A disabled control takes no input.
  if (state == nullptr || !state->enabled) return;
  // Stored before the notification, so that a handler reading the record gets the new text.
  state->text = text;
  if (state->kind == ControlKind::kComboBox) {
    // The edit part no longer shows the chosen item, so no item stays chosen: a handler must not
    // act on an item that the operator has typed over.
    state->cur_sel = CB_ERR;
    SendCommandNotification(control, CBN_EDITCHANGE);
  } else {
    SendCommandNotification(control, EN_CHANGE);
  }
}

void WindowAccess::OperatorClicked(CWnd& control) {
  WindowState* state = control.state_.get();
  // A disabled control takes no input.
  if (state == nullptr || !state->enabled) return;
  switch (state->kind) {
    case ControlKind::kCheckBox:
      // Only an automatic check box changes its own mark; for another check box style the click is
      // just reported, and the handler has to set the mark.
      if ((state->style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        // Whatever is not BST_CHECKED, an indeterminate mark included, becomes BST_CHECKED. This
        // happens before BN_CLICKED, so the handler reads the new mark.
        state->check = state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        afx::MirrorChange(control, Change::kCheck);
      }
      SendCommandNotification(control, BN_CLICKED);
      break;
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
      SendCommandNotification(control, BN_CLICKED);
      break;
    default:
      break;  // labels, edits, group boxes and icons send nothing for a click
  }
}

void WindowAccess::OperatorSelected(CWnd& combo, int index) {
  WindowState* state = combo.state_.get();
  // An index outside the item list is ignored entirely. Choosing the item that is already selected
  // is not filtered out and notifies again.
  if (state == nullptr || !state->enabled || index < 0 ||
      index >= static_cast<int>(state->items.size()))
    return;
  state->cur_sel = index;
  // Selection and text change together before either notification, so a handler sees a consistent
  // pair.
  state->text = state->items[static_cast<size_t>(index)];
  afx::MirrorChange(combo, Change::kSelection);
  SendCommandNotification(combo, CBN_SELCHANGE);
  SendCommandNotification(combo, CBN_SELENDOK);
}

void WindowAccess::SystemCommand(CWnd& wnd, UINT command) {
  // Sent as a message, so the program's own WM_SYSCOMMAND handler comes before the default
  // handling.
  wnd.SendMessage(WM_SYSCOMMAND, command, 0);
}

std::string StripMnemonics(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "&Save" gives "Save", "R&&D" gives "R&D" and "&&&File" gives "&File"; a lone "&" at the end
    // is dropped.
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

std::string AccessibleNameOf(const CWnd& wnd) {
  const WindowState* state = WindowAccess::State(wnd);
  if (state == nullptr) return {};
  if (!state->accessible_name.empty()) return state->accessible_name;
  if (state->is_dialog) return state->text;
  auto label_of = [](const std::string& text) {
    std::string label = StripMnemonics(text);
    std::replace(label.begin(), label.end(), '\n', ' ');
    const auto first = label.find_first_not_of(' ');
    const auto last = label.find_last_not_of(' ');
    // Surrounding spaces are trimmed, and a label made only of spaces counts as empty, so that a
    // labelled control falls through to its id.
    return first == std::string::npos ? std::string() : label.substr(first, last - first + 1);
  };
  const bool labelled = state->kind != ControlKind::kEdit && state->kind != ControlKind::kComboBox;
  if (labelled) {
    // An icon's text is not taken as its name; unless the program sets one, the name is the id.
    std::string own = state->kind == ControlKind::kIcon ? std::string() : label_of(state->text);
    if (!own.empty()) return own;
  } else if (state->parent != nullptr) {
    const WindowState* dialog = WindowAccess::State(*state->parent);
    const CRect& me = state->dialog_units;
    // The nearest control at the left on the same row labels it, if that is a static text.
    const WindowState* best = nullptr;
    for (const auto& sibling : dialog->children) {
      const WindowState* other = WindowAccess::State(*sibling);
      const CRect& r = other->dialog_units;
      // Two controls share a row when their vertical extents overlap. For a field from 20 to 32, a
      // label from 22 to 30 matches, while one from 8 to 20 merely touches and does not.
      const bool same_row = r.top < me.bottom && me.top < r.bottom;
      if (other == state || other->kind == ControlKind::kGroupBox || !same_row ||
          r.right > me.left) {
        continue;
      }
      // The greatest right edge is the nearest one; on a tie the control earlier in the template
      // stays.
      if (best == nullptr || r.right > best->dialog_units.right) best = other;
    }
    // Tested only after the loop, so that a nearer control of another kind blocks a static text
    // beyond it. With a field starting at 60, an edit ending at 55 beats a label ending at 40, and
    // the field gets its id instead of a label that belongs to the edit.
    if (best != nullptr && best->kind != ControlKind::kStatic) best = nullptr;
    if (best != nullptr && !best->text.empty()) return label_of(best->text);
  }
  return "id " + std::to_string(state->id);
}

}  // namespace afx

using afx::Change;
using afx::ControlKind;
using afx::WindowState;

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // Takes the object out of the handle map, so that FromHandle cannot return a destroyed window. A
  // child whose parent was detached has no state left here.
  if (state_) afx::WindowAccess::Detach(*this);
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  auto& handles = afx::Handles();
  // Null handles are never entered in the map, so a null hwnd gives null.
  auto it = handles.find(hwnd);
  return it != handles.end() ? it->second : nullptr;
}

void CWnd::SetWindowText(const char* text) {
  if (!state_) return;
  // Null is stored as empty text, since a std::string must not be assigned from a null pointer.
  state_->text = text != nullptr ? text : "";
  afx::MirrorChange(*this, Change::kText);
}

int CWnd::GetWindowText(char* buffer, int max_count) const {
  if (buffer == nullptr || max_count <= 0) return 0;
  const std::string text = afx::CurrentText(*this);
  // One byte is kept for the terminator: "Hello world" with max_count 8 copies "Hello w" and
  // returns 7. Without a window the text is empty, and the buffer still gets its terminator.
  const size_t count = std::min(text.size(), static_cast<size_t>(max_count - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

void CWnd::GetWindowText(CString& text) const {
  text = afx::CurrentText(*this).c_str();
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(afx::CurrentText(*this).size());
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (!state_) return nullptr;
  for (const auto& child : state_->children) {
    // Searches the direct children in template order; when controls share an id, the first one
    // wins.
    if (child->state_ && child->state_->id == id) return child.get();
  }
  return nullptr;
}

CComboBox* CWnd::GetComboBox(int id) const {
  return dynamic_cast<CComboBox*>(GetDlgItem(id));
}

void CWnd::SetDlgItemText(int id, const char* text) {
  if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, char* buffer, int max_count) const {
  if (CWnd* control = GetDlgItem(id)) return control->GetWindowText(buffer, max_count);
  // Leaves an empty string when there is no such control, so the caller does not read the buffer's
  // old contents.
  if (buffer != nullptr && max_count > 0) buffer[0] = '\0';
  return 0;
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  CWnd* control = GetDlgItem(id);
  // Reads the framework's record without asking the back end, unlike the text and selection
  // getters. GetDlgItem returns only controls that have state, so state_ needs no test here.
  return control != nullptr ? control->state_->check : BST_UNCHECKED;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return;
  // Sets the mark without sending BN_CLICKED; code that relies on the click handler must call it
  // itself.
  control->state_->check = check;
  afx::MirrorChange(*control, Change::kCheck);
}

int CWnd::GetDlgCtrlID() const {
  return state_ ? state_->id : 0;
}

CWnd* CWnd::GetParent() const {
  return state_ ? state_->parent : nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  if (!state_) return 0;
  // The window system's bounds for a timer's period.
  constexpr UINT kMinimum = 10;
  constexpr UINT kMaximum = 0x7FFFFFFF;
  // A period of 0 becomes 10 ms.
  const UINT elapse = std::clamp(elapse_ms, kMinimum, kMaximum);
  // Creates the entry or reuses the one with this id. Setting a running timer again replaces its
  // period and procedure, restarts the wait from now and discards a tick that was still pending.
  afx::WindowTimer& timer = state_->timers[id];
  timer.elapse_ms = elapse;
  timer.proc = proc;
  timer.next_due_ms = afx::NowMs() + elapse;
  timer.pending = false;
  ++timer.generation;
  if (afx::Backend* backend = afx::CurrentBackend()) backend->TimerStarted(*this, id, elapse);
  return id != 0 ? id : 1;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  // An unknown id gives FALSE, and the back end is not told. The entry goes first, so a tick
  // already scheduled finds nothing to deliver.
  if (!state_ || state_->timers.erase(id) == 0) return FALSE;
  if (afx::Backend* backend = afx::CurrentBackend()) backend->TimerStopped(*this, id);
  return TRUE;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (!state_ || (state_->style & WS_SYSMENU) == 0) return nullptr;
  if (revert) {
    // Destroys the menu object, so a pointer returned by an earlier call is no longer valid. The
    // default entries come back when the next call with FALSE builds a new menu.
    state_->system_menu.reset();
    return nullptr;
  }
  if (!state_->system_menu) {
    state_->system_menu = std::make_unique<CMenu>(this);
    afx::AddDefaultSystemMenuItems(*state_->system_menu);
  }
  return state_->system_menu.get();
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  if (!state_) return nullptr;
  HICON& slot = big ? state_->big_icon : state_->small_icon;
  HICON previous = slot;
  // Only the handle is exchanged; the previous icon is not destroyed but returned to the caller.
  slot = icon;
  afx::MirrorChange(*this, Change::kIcon);
  return previous;
}

HICON CWnd::GetIcon(BOOL big) const {
  if (!state_) return nullptr;
  return big ? state_->big_icon : state_->small_icon;
}

BOOL CWnd::IsIconic() const {
  afx::Backend* backend = afx::CurrentBackend();
  return state_ && backend != nullptr ? backend->IsIconic(*this) : FALSE;
}

void CWnd::GetClientRect(LPRECT rect) const {
  if (rect == nullptr) return;
  afx::Backend* backend = afx::CurrentBackend();
  *rect = state_ && backend != nullptr ? backend->ClientRect(*this) : CRect();
}

void CWnd::Invalidate(BOOL /*erase*/) {
  if (state_) afx::MirrorChange(*this, Change::kRepaint);
}

void CWnd::SetFocus() {
  if (!state_) return;
  if (afx::Backend* backend = afx::CurrentBackend()) backend->FocusChanged(*this);
}

BOOL CWnd::ShowWindow(int command) {
  if (!state_) return FALSE;
  const BOOL was_visible = state_->visible ? TRUE : FALSE;
  // Every command except SW_HIDE counts as visible. The old value is read beforehand because the
  // result describes the state before the call.
  state_->visible = command != SW_HIDE;
  if (afx::Backend* backend = afx::CurrentBackend()) backend->ShowWindowCommand(*this, command);
  return was_visible;
}

BOOL CWnd::IsWindowVisible() const {
  if (!state_) return FALSE;
  if (!state_->is_dialog)
    return state_->parent != nullptr ? state_->parent->IsWindowVisible() : FALSE;
  return state_->visible ? TRUE : FALSE;
}

BOOL CWnd::BringWindowToTop() {
  if (!state_) return FALSE;
  if (afx::Backend* backend = afx::CurrentBackend()) backend->BringToFront(*this);
  return TRUE;
}

BOOL CWnd::SetForegroundWindow() {
  return BringWindowToTop();
}

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!state_) return FALSE;
  // The result is the inverse of the enabled flag: TRUE means the window was disabled before. The
  // flag also decides whether the Operator functions accept input.
  const BOOL was_disabled = state_->enabled ? FALSE : TRUE;
  state_->enabled = enable != FALSE;
  afx::MirrorChange(*this, Change::kEnable);
  return was_disabled;
}

BOOL CWnd::IsWindowEnabled() const {
  return state_ && state_->enabled ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  return FALSE;
}

void CWnd::SetToolTipText(const char* text) {
  if (!state_) return;
  state_->tool_tip = text != nullptr ? text : "";
  afx::MirrorChange(*this, Change::kToolTip);
}

void CWnd::SetAccessibleName(const char* name) {
  if (!state_) return;
  // Null or an empty name brings back the default naming, because AccessibleNameOf treats an empty
  // name as not set.
  state_->accessible_name = name != nullptr ? name : "";
  afx::MirrorChange(*this, Change::kAccessibleName);
}

CString CWnd::GetAccessibleName() const {
  return CString(afx::AccessibleNameOf(*this));
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  return platform::ShowMessageBox(m_hWnd, text,
                                  caption != nullptr ? caption : afx::ApplicationName(), type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // A message to an object without a window is ignored and answered with 0.
  if (!state_) return 0;
  if (!state_->modeless) return WindowProc(message, wparam, lparam);
  // A modeless window that the program's ending destroys while one of its handlers runs (a nested
  // loop: a box, a save dialog) goes when that handler has returned.
  const afx::HandlerScope handling(this);
  // The result is computed before `handling` goes out of scope. The window may be destroyed at
  // that point, so nothing may use the object after this call.
  return WindowProc(message, wparam, lparam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // The return value of DispatchMapped decides, not the result, so a handler that answers 0 is not
  // taken for a missing one.
  if (DispatchMapped(message, wparam, lparam, &result)) return result;
  return DefWindowProc(message, wparam, lparam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM /*lparam*/) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off: 0xF063
      // still counts as SC_CLOSE (0xF060). Closing goes through SendMessage to give the program's
      // WM_CLOSE handler its turn before DefaultClose.
      if ((static_cast<UINT>(wparam) & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE);
      return 0;
    case WM_CLOSE:
      DefaultClose();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // FALSE means that the session goes on after all, and then nothing is closed.
      if (wparam != FALSE) afx::EndSession();
      return 0;
    default:
      return 0;
  }
}

void CWnd::OnSysCommand(UINT id, LPARAM lparam) {
  // Calls the default handling directly. Sending WM_SYSCOMMAND again would lead back to the
  // derived handler that called this one, without end.
  DefWindowProc(WM_SYSCOMMAND, id, lparam);
}
void CWnd::OnPaint() {}
void CWnd::OnTimer(UINT_PTR /*id*/) {}
HCURSOR CWnd::OnQueryDragIcon() {
  return nullptr;
}
void CWnd::OnClose() {
  DefaultClose();
}
BOOL CWnd::OnQueryEndSession() {
  return static_cast<BOOL>(DefWindowProc(WM_QUERYENDSESSION, 0, 0));
}
void CWnd::OnEndSession(BOOL ending) {
  DefWindowProc(WM_ENDSESSION, static_cast<WPARAM>(ending), 0);
}
void CWnd::DefaultClose() {}

BOOL CWnd::UpdateData(BOOL save_and_validate) {
  if (!state_) return FALSE;
  CDataExchange dx(this, save_and_validate);
  try {
    DoDataExchange(&dx);
  } catch (const afx::DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange* /*dx*/) {}

int CButton::GetCheck() const {
  return state_ ? static_cast<int>(state_->check) : 0;
}

void CButton::SetCheck(int check) {
  if (!state_) return;
  // Like CheckDlgButton, this stores the mark and shows it without sending BN_CLICKED.
  state_->check = static_cast<UINT>(check);
  afx::MirrorChange(*this, Change::kCheck);
}
