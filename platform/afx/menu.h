// The window menu of a dialog ("system menu"). On Linux the window manager owns the title bar's
// menu, so the framework shows this one as the dialog's context menu and on Alt+Space; choosing
// an entry sends WM_SYSCOMMAND with its id to the dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_defs.h"

class CWnd;

class CMenu {
 public:
  struct Item {
    UINT flags;  // MF_STRING, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
    UINT_PTR id;
    std::string text;
  };

  explicit CMenu(CWnd* owner = nullptr) : owner_(owner) {}

  // MF_STRING or MF_SEPARATOR, with MF_GRAYED/MF_DISABLED/MF_CHECKED; FALSE for pop-ups.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  UINT GetMenuItemCount() const { return static_cast<UINT>(items_.size()); }
  UINT GetMenuItemID(int position) const;  // 0 for a separator, (UINT)-1 out of range
  const std::vector<Item>& Items() const { return items_; }
  void RemoveAll() { items_.clear(); }
  CWnd* GetOwner() const { return owner_; }  // the window whose menu this is

 private:
  CWnd* owner_;
  std::vector<Item> items_;
};

namespace afx {
// The entries every dialog's window menu starts with: "&Close" (SC_CLOSE).
void AddDefaultSystemMenuItems(CMenu& menu);
}  // namespace afx
