/*
 * Carries out combo box calls on the framework's record of the window: its items, selection and
 * text. Changes are made in that record first and then announced to the back end, which puts them
 * into the native control. Inserting and deleting ask for the current selection instead of
 * trusting the record, since the operator may have chosen another item meanwhile.
 */
#include "platform/afx/combo_box.h"

#include <cstring>

#include "platform/afx/backend.h"
#include "platform/afx/window_state.h"

namespace afx {

int CompareListText(const char* a, const char* b) {
  // Folds only A to Z. Bytes are compared unsigned, so those above 127 sort after ASCII letters.
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const auto* p = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
  const auto* q = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
  // Testing only the end of a is enough: if b ends first, its zero differs from a's byte. "ab"
  // against "ABC" stops at 0 and 'c', giving a negative result.
  for (; *p != 0 && fold(*p) == fold(*q); ++p, ++q) {
  }
  return fold(*p) - fold(*q);
}

}  // namespace afx

using afx::WindowState;

namespace {

void Changed(CWnd& wnd, afx::Change what) {
  if (afx::Backend* backend = afx::CurrentBackend()) backend->WindowChanged(wnd, what);
}

}  // namespace

int CComboBox::AddString(const char* text) {
  WindowState* state = afx::WindowAccess::State(*this);
  if (state == nullptr) return CB_ERR;
  const std::string item = text != nullptr ? text : "";
  auto& items = state->items;
  size_t position = items.size();
  if ((state->style & CBS_SORT) != 0) {
    // After the items that sort before it or equal to it.
    position = 0;
    // With "a" and "C" present, "B" passes "a", stops at "C" and gets position 1.
    while (position < items.size() &&
           afx::CompareListText(items[position].c_str(), item.c_str()) <= 0) {
      ++position;
    }
  }
  return InsertString(static_cast<int>(position), item.c_str());
}

int CComboBox::InsertString(int index, const char* text) {
  WindowState* state = afx::WindowAccess::State(*this);
  if (state == nullptr) return CB_ERR;
  auto& items = state->items;
  if (index == -1) index = static_cast<int>(items.size());
  if (index < 0 || index > static_cast<int>(items.size())) return CB_ERR;
  // Must be read before the list changes, while the index still refers to the old items.
  const int selected = afx::CurrentSelection(*this);
  items.insert(items.begin() + index, text != nullptr ? text : "");
  // Keeps the same item selected: with 2 selected, an insert at 1 or 2 makes it 3, and one at 3
  // leaves it.
  state->cur_sel = selected != CB_ERR && selected >= index ? selected + 1 : selected;
  Changed(*this, afx::Change::kItems);
  return index;
}

int CComboBox::DeleteString(UINT index) {
  WindowState* state = afx::WindowAccess::State(*this);
  // The index is unsigned, so a negative argument arrives as a huge value and is refused here.
  if (state == nullptr || index >= state->items.size()) return CB_ERR;
  const int selected = afx::CurrentSelection(*this);
  state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(index));
  const int removed = static_cast<int>(index);
  // With 3 selected, deleting 1 makes it 2, deleting 3 leaves nothing selected, and deleting 5
  // changes nothing.
  state->cur_sel = selected == removed ? CB_ERR : selected > removed ? selected - 1 : selected;
  Changed(*this, afx::Change::kItems);
  return static_cast<int>(state->items.size());
}

void CComboBox::ResetContent() {
  WindowState* state = afx::WindowAccess::State(*this);
  if (state == nullptr) return;
  state->items.clear();
  state->cur_sel = CB_ERR;
  state->text.clear();
  Changed(*this, afx::Change::kItems);
  Changed(*this, afx::Change::kText);
}

int CComboBox::GetCount() const {
  const WindowState* state = afx::WindowAccess::State(*this);
  return state != nullptr ? static_cast<int>(state->items.size()) : CB_ERR;
}

int CComboBox::GetCurSel() const {
  return afx::CurrentSelection(*this);
}

int CComboBox::SetCurSel(int index) {
  WindowState* state = afx::WindowAccess::State(*this);
  if (state == nullptr) return CB_ERR;
  const bool valid = index >= 0 && index < static_cast<int>(state->items.size());
  state->cur_sel = valid ? index : CB_ERR;
  // The window text follows the selection, so an invalid index also clears it.
  state->text = valid ? state->items[static_cast<size_t>(index)] : std::string();
  Changed(*this, afx::Change::kSelection);
  return valid ? index : CB_ERR;
}

int CComboBox::GetLBText(int index, char* buffer) const {
  const int length = GetLBTextLen(index);
  if (length == CB_ERR || buffer == nullptr) return CB_ERR;
  const std::string& item = afx::WindowAccess::State(*this)->items[static_cast<size_t>(index)];
  // Copies the terminating zero too, so the buffer must hold GetLBTextLen plus one bytes.
  std::memcpy(buffer, item.c_str(), item.size() + 1);
  return length;
}

void CComboBox::GetLBText(int index, CString& text) const {
  if (GetLBTextLen(index) == CB_ERR) {
    text.Empty();
    return;
  }
  text = afx::WindowAccess::State(*this)->items[static_cast<size_t>(index)].c_str();
}

int CComboBox::GetLBTextLen(int index) const {
  const WindowState* state = afx::WindowAccess::State(*this);
  if (state == nullptr || index < 0 || index >= static_cast<int>(state->items.size())) {
    return CB_ERR;
  }
  return static_cast<int>(state->items[static_cast<size_t>(index)].size());
}

int CComboBox::FindStringExact(int start_after, const char* text) const {
  const WindowState* state = afx::WindowAccess::State(*this);
  if (state == nullptr || text == nullptr) return CB_ERR;
  const int count = static_cast<int>(state->items.size());
  if (start_after < -1 || start_after >= count) start_after = -1;
  for (int step = 1; step <= count; ++step) {
    // Of three items with start_after 1, this tries 2, 0 and then 1, so the starting item comes
    // last. An empty list never enters the loop, which avoids a division by zero.
    const int index = (start_after + step) % count;
    if (afx::CompareListText(state->items[static_cast<size_t>(index)].c_str(), text) == 0) {
      return index;
    }
  }
  return CB_ERR;
}
