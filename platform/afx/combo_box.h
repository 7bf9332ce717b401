// Combo boxes with an edit part (CBS_DROPDOWN) or without (CBS_DROPDOWNLIST: only the list
// chooses, nothing can be typed; every back end builds it so). With CBS_SORT, AddString inserts in
// text order, compared without regard to case as the system's list does; the edit part's text is
// the window text.
#pragma once

#include "platform/afx/wnd.h"

class CComboBox : public CWnd {
 public:
  int AddString(const char* text);                // index of the new item
  int InsertString(int index, const char* text);  // -1 appends; never sorts
  int DeleteString(UINT index);                   // items left, or CB_ERR
  void ResetContent();                            // removes the items and clears the edit part
  int GetCount() const;
  int GetCurSel() const;                         // CB_ERR when nothing is selected
  int SetCurSel(int index);                      // CB_ERR (and no selection) for -1 or out of range
  int GetLBText(int index, char* buffer) const;  // length, or CB_ERR (buffer untouched)
  void GetLBText(int index, CString& text) const;  // empty for a bad index
  int GetLBTextLen(int index) const;
  // The first item after `start_after` (-1: from the top) whose text equals `text` without regard
  // to case, wrapping around; CB_ERR when none.
  int FindStringExact(int start_after, const char* text) const;
};

namespace afx {
// The list's order for CBS_SORT: negative, zero or positive like strcmp, ignoring case.
int CompareListText(const char* a, const char* b);
}  // namespace afx
