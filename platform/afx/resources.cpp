/*
 * Keeps one process-wide resource set behind a mutex and answers lookups by linear search, where
 * the first entry with the id wins. Lookups point into the installed tables themselves. Icon
 * handles are addresses of the registry's own entries, so they stay valid when another set is
 * installed.
 */
#include "platform/afx/resources.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace afx {
namespace {

struct Registry {
  std::mutex mutex;
  ResourceSet set{};
  // Handles point at entries here; a deque keeps their addresses while it grows.
  std::deque<IconResource> loaded_icons;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void UseResources(const ResourceSet& resources) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.set = resources;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const DialogTemplate& dialog : registry.set.dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

const char* FindString(UINT id) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const StringResource& entry : registry.set.strings) {
    if (entry.id == id) return entry.text != nullptr ? entry.text : "";
  }
  return nullptr;
}

const IconResource* FindIcon(UINT id) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const IconResource& icon : registry.set.icons) {
    if (icon.id == id) return &icon;
  }
  return nullptr;
}

HICON IconHandle(UINT id) {
  // FindIcon locks and releases the same non-recursive mutex, so the lock below must come after
  // this call.
  const IconResource* icon = FindIcon(id);
  if (icon == nullptr) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (IconResource& loaded : registry.loaded_icons) {
    // The image address is compared too: when a later set brings another image under this id, it
    // gets a new handle and the old handle keeps its image.
    if (loaded.id == id && loaded.image.data() == icon->image.data()) {
      return reinterpret_cast<HICON>(&loaded);
    }
  }
  registry.loaded_icons.push_back(*icon);
  return reinterpret_cast<HICON>(&registry.loaded_icons.back());
}

const IconResource* IconFromHandle(HICON icon) {
  if (icon == nullptr) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Only addresses are compared, so a foreign handle is never dereferenced.
  for (const IconResource& loaded : registry.loaded_icons) {
    if (reinterpret_cast<HICON>(const_cast<IconResource*>(&loaded)) == icon) return &loaded;
  }
  return nullptr;
}

UINT IconIdOf(const ControlTemplate& control) {
  if (control.icon_id != 0) return control.icon_id;
  if (control.text != nullptr && control.text[0] == '#') {
    char* end = nullptr;
    const unsigned long id = std::strtoul(control.text + 1, &end, 10);
    // "#128" gives 128; "#", "#12a" and "#70000" all give 0.
    if (end != control.text + 1 && *end == '\0' && id <= 0xFFFF) return static_cast<UINT>(id);
  }
  return 0;
}

}  // namespace afx
