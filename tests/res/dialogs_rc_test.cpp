// The resource script's dialogs and string table are written at build time from the program's
// resources as data (write_dialogs_rc). Read back, the script the build wrote must hold exactly
// the program's layout: every control's statement, id, text, rectangle and styles, in tab order.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/afx/afx_defs.h"
#include "res/program_resources.h"
#include "res/resource.h"

namespace {

using afx::ControlKind;

// One control as read back from its line. A field the statement does not carry keeps its default:
// edits and combo boxes have an empty text, and icon_id stays 0 for all but ICON, which is what
// Differences compares against.
struct ScriptControl {
  ControlKind kind = ControlKind::kStatic;
  int id = 0;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  unsigned icon_id = 0;
};

// The controls stand in the order of their statements. Differences compares them index by index,
// so a control that moved in the tab order shows up as a mismatch.
struct ScriptDialog {
  int cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t ex_style = 0;
  std::string caption;
  std::string font_face;
  int font_points = 0;
  std::vector<ScriptControl> controls;
};

// ReadScript keeps a pointer to the dialog it is filling, which std::map allows: adding another
// entry does not move the earlier ones.
struct Script {
  std::map<unsigned, ScriptDialog> dialogs;
  std::map<unsigned, std::string> strings;
};

// A file that cannot be opened throws, so a missing script is not mistaken for an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The arguments of a statement, split at commas outside strings; strings unquoted.
std::vector<std::string> Arguments(const std::string& text) {
  // There is one argument from the start, so an empty text yields one empty argument. For `"a, b",
  // 5` the result is `a, b` and `5`.
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // The inner loop leaves i on the closing quote, and the outer loop's ++i steps past it.
      for (++i; i < text.size(); ++i) {
        // Tested before the closing quote: two quotes in a row stand for one. With the order
        // turned round, `"say ""hi"""` would lose its inner quotes and read as `say hi`.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          arguments.back() += '"';
          ++i;
        } else if (text[i] == '"') {
          break;
        } else if (text[i] == '\\' && i + 1 < text.size()) {
          const char escaped = text[++i];
          // Other escaped characters stand for themselves, so an escaped quote does not end the
          // string.
          arguments.back() += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
          arguments.back() += text[i];
        }
      }
    } else if (c == ',') {
      arguments.emplace_back();
    } else if (c != ' ') {
      arguments.back() += c;
    }
  }
  return arguments;
}

// Base 0 takes both decimal and 0x numbers. The 64-bit result holds a style with its top bit set,
// such as 0x80000000, which the callers then narrow to uint32_t.
int64_t Number(const std::string& text) {
  return std::stoll(text, nullptr, 0);
}

// Walks the arguments with one cursor, `at`. `EDITTEXT 1015, 120, 187, 51, 14, ...` gives id 1015,
// x 120, y 187, cx 51 and cy 14, then style and extended style. Both styles are required here:
// at() throws when an argument is missing.
ScriptControl ReadControl(const std::string& statement, const std::vector<std::string>& a) {
  // Statement -> kind, and where the id stands (edits and combo boxes have no text).
  static const std::map<std::string, std::pair<ControlKind, bool>> kStatements = {
      {"LTEXT", {ControlKind::kStatic, true}},
      {"EDITTEXT", {ControlKind::kEdit, false}},
      {"COMBOBOX", {ControlKind::kComboBox, false}},
      {"PUSHBUTTON", {ControlKind::kPushButton, true}},
      {"DEFPUSHBUTTON", {ControlKind::kDefPushButton, true}},
      {"GROUPBOX", {ControlKind::kGroupBox, true}},
      {"CONTROL", {ControlKind::kCheckBox, true}},
      {"ICON", {ControlKind::kIcon, true}},
  };
  const auto found = kStatements.find(statement);
  if (found == kStatements.end()) throw std::runtime_error("unknown statement " + statement);
  ScriptControl control;
  control.kind = found->second.first;
  size_t at = 0;
  if (found->second.second) {
    if (control.kind == ControlKind::kIcon) {
      control.icon_id = static_cast<unsigned>(Number(a[at]));
    } else {
      control.text = a[at];
    }
    ++at;
  }
  control.id = static_cast<int>(Number(a.at(at++)));
  // The cursor moves past the class name only for CONTROL, because && does not evaluate its right
  // side for the others.
  if (statement == "CONTROL" && a.at(at++) != "Button") throw std::runtime_error("not a button");
  // CONTROL has its style before the rectangle, the other statements after it.
  const bool style_first = statement == "CONTROL";
  if (style_first) control.style = static_cast<uint32_t>(Number(a.at(at++)));
  control.x = static_cast<int>(Number(a.at(at++)));
  control.y = static_cast<int>(Number(a.at(at++)));
  control.cx = static_cast<int>(Number(a.at(at++)));
  control.cy = static_cast<int>(Number(a.at(at++)));
  if (!style_first) control.style = static_cast<uint32_t>(Number(a.at(at++)));
  control.ex_style = static_cast<uint32_t>(Number(a.at(at++)));
  return control;
}

// Works line by line, one statement to a line, with the first word deciding how the rest is read.
// What is not understood throws, so that a gap in the reader cannot pass for a matching layout.
Script ReadScript(const std::string& text) {
  Script script;
  std::istringstream lines(text);
  std::string line;
  // Null outside a dialog, which is how a stray statement is noticed.
  ScriptDialog* dialog = nullptr;
  bool in_strings = false;
  while (std::getline(lines, line)) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line.compare(start, 2, "//") == 0 || line[start] == '#') {
      continue;
    }
    line = line.substr(start);
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    // Looked for in the rest of the line, since the dialog's id comes before the keyword. The 9
    // characters cut off are the keyword and the space after it; the first two arguments, x and y,
    // are not kept.
    if (rest.starts_with("DIALOGEX")) {
      const auto a = Arguments(rest.substr(9));
      dialog = &script.dialogs[static_cast<unsigned>(Number(word))];
      dialog->cx = static_cast<int>(Number(a.at(2)));
      dialog->cy = static_cast<int>(Number(a.at(3)));
    } else if (word == "STRINGTABLE") {
      in_strings = true;
    } else if (word == "BEGIN") {
    } else if (word == "END") {
      // END closes either kind of block, so both states are reset.
      dialog = nullptr;
      in_strings = false;
    } else if (in_strings) {
      // The whole line is split here, not `rest`, because the first word is already the string's
      // id.
      const auto a = Arguments(line);
      script.strings[static_cast<unsigned>(Number(a.at(0)))] = a.at(1);
    } else if (dialog == nullptr) {
      throw std::runtime_error("outside a dialog: " + line);
    } else if (word == "STYLE") {
      dialog->style = static_cast<uint32_t>(Number(rest));
    } else if (word == "EXSTYLE") {
      dialog->ex_style = static_cast<uint32_t>(Number(rest));
    } else if (word == "CAPTION") {
      dialog->caption = Arguments(rest).at(0);
    } else if (word == "FONT") {
      const auto a = Arguments(rest);
      dialog->font_points = static_cast<int>(Number(a.at(0)));
      dialog->font_face = a.at(1);
    } else {
      // Whatever is left inside a dialog has to be a control; ReadControl throws if it does not
      // know the word.
      dialog->controls.push_back(ReadControl(word, Arguments(rest)));
    }
  }
  return script;
}

// Every way the script differs from the program's layout, one line each.
std::vector<std::string> Differences(const Script& script, const afx::ResourceSet& layout) {
  std::vector<std::string> differences;
  auto differ = [&](bool same, const std::string& what) {
    if (!same) differences.push_back(what);
  };
  // The loop below walks the layout's dialogs, so a surplus dialog in the script would only be
  // noticed by this count.
  differ(script.dialogs.size() == layout.dialogs.size(), "number of dialogs");
  for (const afx::DialogTemplate& data : layout.dialogs) {
    const std::string dialog_name = "dialog " + std::to_string(data.id);
    const auto found = script.dialogs.find(data.id);
    if (found == script.dialogs.end()) {
      differences.push_back(dialog_name + " is missing");
      continue;
    }
    const ScriptDialog& dialog = found->second;
    differ(dialog.caption == data.caption, dialog_name + ": caption");
    differ(dialog.cx == data.cx && dialog.cy == data.cy, dialog_name + ": size");
    differ(dialog.font_face == data.font_face && dialog.font_points == data.font_points,
           dialog_name + ": font");
    differ(dialog.style == data.style && dialog.ex_style == data.ex_style,
           dialog_name + ": styles");
    // The loop below indexes both lists with the same i, so lists of unequal length must not reach
    // it.
    if (dialog.controls.size() != data.controls.size()) {
      differences.push_back(dialog_name + ": number of controls");
      continue;
    }
    for (size_t i = 0; i < data.controls.size(); ++i) {
      const ScriptControl& s = dialog.controls[i];
      const afx::ControlTemplate& d = data.controls[i];
      const std::string where = dialog_name + ", control #" + std::to_string(i) + ": ";
      differ(s.kind == d.kind, where + "kind");
      differ(s.id == d.id, where + "id");
      // A null text in the layout counts as empty. An icon's text is left out on both sides: which
      // icon it shows is compared as icon_id below.
      differ(s.text == (d.text != nullptr && d.kind != ControlKind::kIcon ? d.text : ""),
             where + "text");
      differ(s.x == d.x && s.y == d.y && s.cx == d.cx && s.cy == d.cy, where + "rectangle");
      differ(s.style == d.style, where + "style");
      differ(s.ex_style == d.ex_style, where + "extended style");
      differ(s.icon_id == (d.kind == ControlKind::kIcon ? afx::IconIdOf(d) : 0u), where + "icon");
    }
  }
  // Gathered into a map so that the order of the strings does not matter; any mismatch is reported
  // as one line for the whole table.
  std::map<unsigned, std::string> strings;
  for (const afx::StringResource& string : layout.strings) strings[string.id] = string.text;
  differ(script.strings == strings, "string table");
  return differences;
}

// Read on the first call and shared by the tests. The reference is const, so a test that alters
// the script works on its own copy.
const std::string& GeneratedScript() {
  static const std::string text = ReadFile(VEXO_DIALOGS_RC);
  return text;
}

// Comparing with an empty list, rather than checking a flag, makes a failure print each difference
// by dialog and control.
TEST(DialogsRc, TheGeneratedScriptHoldsTheProgramsLayout) {
  const Script script = ReadScript(GeneratedScript());
  EXPECT_EQ(Differences(script, res::ProgramResources()), std::vector<std::string>{});
  // The two dialogs and the About entry's text, whatever the layout says of them.
  EXPECT_EQ(script.dialogs.at(IDD_VEXO_TESTAPP_DIALOG).controls.size(), 48u);
  EXPECT_EQ(script.dialogs.at(IDD_ABOUTBOX).controls.at(0).icon_id,
            static_cast<unsigned>(IDR_MAINFRAME));
  EXPECT_EQ(script.dialogs.at(IDD_VEXO_TESTAPP_DIALOG).controls.at(18).text, "Relative\nMove");
  EXPECT_EQ(script.strings.at(IDS_ABOUTBOX), "Vexo_TestApp 정보(&A)...");
}

// Shows that the comparison can fail: the width of one edit goes from 51 to 52, and exactly that
// control must be reported, with nothing else.
TEST(DialogsRc, AScriptThatDiffersInOneRectangleIsCaught) {
  std::string text = GeneratedScript();
  const std::string original = "EDITTEXT 1015, 120, 187, 51, 14";
  const auto at = text.find(original);
  // Stops here if the statement is no longer in the script; the replace below needs a valid
  // position.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, original.size(), "EDITTEXT 1015, 120, 187, 52, 14");
  EXPECT_EQ(Differences(ReadScript(text), res::ProgramResources()),
            (std::vector<std::string>{"dialog 102, control #29: rectangle"}));
  EXPECT_THROW(ReadScript("7 DIALOGEX 0, 0, 1, 1\nBEGIN\n    LISTBOX 5, 1, 1, 1, 1\nEND\n"),
               std::runtime_error)
      << "a statement the reader does not know fails loudly";
}

}  // namespace
