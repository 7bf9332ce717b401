#include "platform/afx/menu.h"

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  if ((flags & MF_POPUP) != 0) return FALSE;  // sub-menus are not needed by any dialog here
  if ((flags & MF_SEPARATOR) != 0) {
    items_.push_back({flags, 0, std::string()});
  } else {
    items_.push_back({flags, id, text != nullptr ? text : ""});
  }
  return TRUE;
}

UINT CMenu::GetMenuItemID(int position) const {
  if (position < 0 || position >= static_cast<int>(items_.size())) return 0xFFFFFFFFu;
  const Item& item = items_[static_cast<size_t>(position)];
  return (item.flags & MF_SEPARATOR) != 0 ? 0 : static_cast<UINT>(item.id);
}

namespace afx {

void AddDefaultSystemMenuItems(CMenu& menu) {
  // Moving and sizing belong to the window manager on Linux; closing is the dialog's own.
  menu.AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
}

}  // namespace afx
