// The program's resources held as data: dialog templates (controls in tab order, positions in
// dialog units, Windows style bits), the dialogs' initialisation data, the string table and icons.
// main() and tests hand the set to the framework once, before any dialog is created; the data
// itself must outlive its use (static tables).
#pragma once

#include <cstdint>
#include <span>

#include "platform/afx/afx_defs.h"

namespace afx {

enum class ControlKind {
  kStatic,
  kEdit,
  kPushButton,
  kDefPushButton,
  kCheckBox,
  kGroupBox,
  kComboBox,
  kIcon,
};

struct ControlTemplate {
  int id;  // IDC_STATIC (-1) for labels, group boxes and icons
  ControlKind kind;
  const char* text;  // null for none; for kIcon "#<id>" names the icon when icon_id is 0
  int x, y, cx, cy;  // dialog units; for combo boxes cy is the height of the opened list
  uint32_t style;    // the kind's own style bits and WS_TABSTOP/WS_GROUP/WS_VSCROLL
  uint32_t ex_style;
  UINT icon_id = 0;  // kIcon only
};

// Items that the framework adds to a combo box when it initialises the dialog.
struct ComboInitData {
  int control_id;
  std::span<const char* const> items;
};

struct DialogTemplate {
  UINT id;
  const char* caption;
  int cx, cy;  // client size in dialog units
  const char* font_face;
  int font_points;
  uint32_t style;
  uint32_t ex_style;
  std::span<const ControlTemplate> controls;  // template order = tab order
  std::span<const ComboInitData> init_data = {};
};

struct StringResource {
  UINT id;
  const char* text;  // UTF-8
};

struct IconResource {
  UINT id;
  std::span<const unsigned char> image;  // a PNG image, or an icon file of several sizes
};

struct ResourceSet {
  std::span<const DialogTemplate> dialogs;
  std::span<const StringResource> strings;
  std::span<const IconResource> icons;
};

// Installs the program's resources; a later call replaces the earlier set.
void UseResources(const ResourceSet& resources);

// Lookups in the installed set; null when there is no such resource.
const DialogTemplate* FindDialogTemplate(UINT id);
const char* FindString(UINT id);
const IconResource* FindIcon(UINT id);

// Icon handles: one stable handle per icon resource, valid for the life of the process.
HICON IconHandle(UINT id);                       // null when the icon does not exist
const IconResource* IconFromHandle(HICON icon);  // null for a handle that is not ours

// The icon id of an icon control: icon_id, or the number in a "#128" text; 0 when neither.
UINT IconIdOf(const ControlTemplate& control);

}  // namespace afx
