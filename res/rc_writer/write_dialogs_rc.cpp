// Writes the dialog blocks and the string table of the Windows resource script from the program's
// resources as data (res/dialog_templates.cpp, res/string_table.cpp), so that the native Windows
// program's dialogs and every other back end's come from one source. Run at build time, on the
// machine that builds:
//   write_dialogs_rc <output.rc>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <sstream>
#include <string>

#include "platform/afx/resources.h"
#include "res/dialog_templates.h"
#include "res/string_table.h"

namespace {

using afx::ControlKind;

// A resource-script string: quotes doubled, backslash and line breaks escaped; UTF-8 as it is
// (the script says code_page 65001).
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    switch (*c) {
      case '"':
        out += "\"\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += *c;
    }
  }
  return out + "\"";
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(value));
  return text;
}

// Each kind as the statement that makes the system's own control class (stored as the class's
// number), with the complete style: a resource compiler adds its statement's default bits to
// what is written (or, GNU windres, replaces some of them), and the data already holds them all.
void WriteControl(std::ostream& out, const afx::ControlTemplate& control) {
  const std::string id = std::to_string(control.id);
  const std::string place = std::to_string(control.x) + ", " + std::to_string(control.y) + ", " +
                            std::to_string(control.cx) + ", " + std::to_string(control.cy);
  const std::string styles = Hex(control.style) + ", " + Hex(control.ex_style);
  out << "    ";
  switch (control.kind) {
    case ControlKind::kStatic:
      out << "LTEXT " << Quoted(control.text) << ", " << id << ", " << place << ", " << styles;
      break;
    case ControlKind::kEdit:
      out << "EDITTEXT " << id << ", " << place << ", " << styles;
      break;
    case ControlKind::kComboBox:
      out << "COMBOBOX " << id << ", " << place << ", " << styles;
      break;
    case ControlKind::kPushButton:
      out << "PUSHBUTTON " << Quoted(control.text) << ", " << id << ", " << place << ", " << styles;
      break;
    case ControlKind::kDefPushButton:
      out << "DEFPUSHBUTTON " << Quoted(control.text) << ", " << id << ", " << place << ", "
          << styles;
      break;
    case ControlKind::kGroupBox:
      out << "GROUPBOX " << Quoted(control.text) << ", " << id << ", " << place << ", " << styles;
      break;
    case ControlKind::kCheckBox:
      out << "CONTROL " << Quoted(control.text) << ", " << id << ", \"Button\", "
          << Hex(control.style) << ", " << place << ", " << Hex(control.ex_style);
      break;
    case ControlKind::kIcon:
      // The icon's resource id (or name) stands where a control's text would.
      out << "ICON "
          << (control.icon_id != 0 ? std::to_string(control.icon_id) : Quoted(control.text)) << ", "
          << id << ", " << place << ", " << styles;
      break;
  }
  out << "\n";
}

void WriteDialog(std::ostream& out, const afx::DialogTemplate& dialog) {
  out << dialog.id << " DIALOGEX 0, 0, " << dialog.cx << ", " << dialog.cy << "\n"
      << "STYLE " << Hex(dialog.style) << "\n"
      << "EXSTYLE " << Hex(dialog.ex_style) << "\n"
      << "CAPTION " << Quoted(dialog.caption) << "\n"
      << "FONT " << dialog.font_points << ", " << Quoted(dialog.font_face) << ", 0, 0, 0x1\n"
      << "BEGIN\n";
  for (const afx::ControlTemplate& control : dialog.controls) WriteControl(out, control);
  out << "END\n\n";
}

std::string Script() {
  std::ostringstream out;
  out << "// Generated at build time from res/dialog_templates.cpp and res/string_table.cpp; edit\n"
         "// those. Included by Vexo_TestApp.rc. Combo boxes' initial items are not here: GNU\n"
         "// windres has no DLGINIT, and the program fills the lists from the templates as "
         "data.\n\n"
         "#pragma code_page(65001)\n\n";
  WriteDialog(out, res::kAboutDialogTemplate);
  WriteDialog(out, res::kMainDialogTemplate);
  WriteDialog(out, res::kDiagnosisDialogTemplate);
  WriteDialog(out, res::kScopeDialogTemplate);
  out << "STRINGTABLE\nBEGIN\n";
  for (const afx::StringResource& string : res::StringTable()) {
    out << "    " << string.id << ", " << Quoted(string.text) << "\n";
  }
  out << "END\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_dialogs_rc <output.rc>\n";
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << Script();
  file.close();
  if (!file) {
    std::cerr << "write_dialogs_rc: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
