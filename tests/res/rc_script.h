// A reader for the parts of a Windows resource script that hold dialogs: DIALOGEX blocks with
// their control statements, DLGINIT data and the string table. It knows the statements the
// program's script uses and the style bits the resource compiler gives each of them by default,
// and fails loudly (std::runtime_error with the line) on anything else inside a dialog.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/afx/resources.h"

namespace rctest {

struct RcControl {
  int id = 0;
  afx::ControlKind kind = afx::ControlKind::kStatic;
  std::string text;  // empty for none
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  unsigned icon_id = 0;
};

struct RcDialog {
  unsigned id = 0;
  int cx = 0, cy = 0;
  std::string caption;
  std::string font_face;
  int font_points = 0;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  std::vector<RcControl> controls;
  std::map<int, std::vector<std::string>> init_items;  // DLGINIT: combo id -> CB_ADDSTRING texts
};

struct RcScript {
  std::map<unsigned, RcDialog> dialogs;
  std::map<unsigned, std::string> strings;
};

// `symbols`: the values of the names the script uses (ids from resource.h and the system's).
RcScript ParseRcScript(const std::string& text, const std::map<std::string, int64_t>& symbols);

// The "#define NAME number" lines of a header.
std::map<std::string, int64_t> ParseDefines(const std::string& text);

std::string ReadFile(const std::string& path);

}  // namespace rctest
