/*
 * Finds the handler of a message by searching a class's map and then its base maps up to the empty
 * root, so a derived class's entry wins over an inherited one.
 */
#include "platform/afx/message_map.h"

namespace {

// The null handler ends the search of a map, so even an empty map needs this entry.
const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, nullptr}};
const AFX_MSGMAP kRootMap = {nullptr, &kNoEntries[0]};

}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  return &kRootMap;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT message, UINT code,
                                              UINT id) {
  for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry != nullptr && entry->pfn != nullptr;
         ++entry) {
      if (entry->nMessage != message) continue;
      // Only commands are told apart by notification code and control id; other messages match on
      // the number alone.
      if (message == WM_COMMAND && (entry->nCode != code || entry->nID != id)) continue;
      return entry;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::DispatchMapped(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const UINT code = message == WM_COMMAND ? HIWORD(wparam) : 0;
  const UINT id = message == WM_COMMAND ? LOWORD(wparam) : 0;
  const AFX_MSGMAP_ENTRY* entry = FindEntry(GetMessageMap(), message, code, id);
  if (entry == nullptr) return FALSE;
  const LRESULT value = entry->pfn(this, wparam, lparam);
  if (result != nullptr) *result = value;
  return TRUE;
}
