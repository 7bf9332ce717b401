// The dialog templates exist twice: as data, from which the program builds its windows on every
// platform but Windows, and in the resource script, from which the native Windows program's
// dialogs come. Both are checked here against each other and against the panel's control table,
// written out below from the panel's design, so that a wrong rectangle, text or style in either
// copy fails.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/afx/afx_defs.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "tests/res/rc_script.h"

namespace {

using afx::ControlKind;
using rctest::RcControl;
using rctest::RcDialog;
using rctest::RcScript;

// Checks the dialogs by position: row i of the parsed script is compared with row i of the
// template data and, separately, with row i of a design table. Script() parses the resource script
// on its first call and shares the result between the tests, while RcDialogOf and DataDialogOf
// find one dialog by id and throw if it is absent. ExpectSameControls demands equal values from
// script and data, and ExpectDesign compares the script alone with the design, so the data meets
// the design only through the first check. The last test parses an altered script of its own and
// leaves the shared one as it was.
const RcScript& Script() {
  // If reading or parsing throws, the static stays uninitialised, so the next caller tries again
  // instead of getting an empty script.
  static const RcScript script = rctest::ParseRcScript(
      rctest::ReadFile(VEXO_RC_FILE), rctest::ParseDefines(rctest::ReadFile(VEXO_RESOURCE_H)));
  return script;
}

// The reference stays valid between tests because it points into the static script. Throwing on an
// unknown id fails the test with a message where dereferencing end() would be undefined.
const RcDialog& RcDialogOf(unsigned id) {
  const auto it = Script().dialogs.find(id);
  if (it == Script().dialogs.end()) throw std::runtime_error("no dialog in the resource script");
  return it->second;
}

// A linear search in which the first template with the id wins. The result refers into what
// ProgramResources() hands out, so that object has to outlive the call.
const afx::DialogTemplate& DataDialogOf(unsigned id) {
  for (const afx::DialogTemplate& dialog : res::ProgramResources().dialogs) {
    if (dialog.id == id) return dialog;
  }
  throw std::runtime_error("no dialog in the data");
}

// Turns the kind into words so that a failed comparison prints something readable. A new kind
// needs its own case here, since two kinds that both fell through to "?" would compare as equal.
std::string KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic:
      return "static";
    case ControlKind::kEdit:
      return "edit";
    case ControlKind::kPushButton:
      return "push button";
    case ControlKind::kDefPushButton:
      return "default push button";
    case ControlKind::kCheckBox:
      return "check box";
    case ControlKind::kGroupBox:
      return "group box";
    case ControlKind::kComboBox:
      return "combo box";
    case ControlKind::kIcon:
      return "icon";
  }
  return "?";
}

// The control table of the panel's design: id, kind, text, rectangle, and the style bits named for
// the control (the statement's own default bits are not listed there).
struct DesignControl {
  // Labels, group boxes and the icon share IDC_STATIC, so the id does not identify a row; its
  // place in the table does.
  int id;
  ControlKind kind;
  // A null also switches off the text comparison in ExpectDesign, so whatever text the script has
  // in that row is accepted there.
  const char* text;  // null: none
  // Dialog units, as in the script's statements, not pixels.
  int x, y, cx, cy;
  // Bits listed here must be present in the script's control. Bits that are only in KindDefaults
  // may be present, and any other bit fails.
  uint32_t style;
};

// WS_TABSTOP is among the defaults of an edit too, but naming it here makes it required and not
// merely allowed.
constexpr uint32_t kReadOnly = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
// Leaving out ES_READONLY has an effect: an input field that became read-only in the script would
// show up as having an extra style bit.
constexpr uint32_t kInput = ES_AUTOHSCROLL | WS_TABSTOP;

// The rows follow the order of the script's control statements, which on Windows is also the tab
// order. A control that is added or moved needs the same place here, in the script and in the
// data, or every row after it is compared with the wrong neighbour.
const DesignControl kMainDesign[] = {
    {IDC_STATIC, ControlKind::kStatic, "Axis", 27, 15, 13, 14, SS_CENTERIMAGE},
    {1000, ControlKind::kComboBox, nullptr, 50, 15, 48, 70,
     CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {IDC_STATIC, ControlKind::kStatic, "Axis AL State", 197, 15, 43, 14, SS_CENTERIMAGE},
    {1001, ControlKind::kEdit, nullptr, 246, 16, 40, 14, kReadOnly},
    {1002, ControlKind::kCheckBox, " Servo ON", 333, 15, 48, 14, BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_STATIC, ControlKind::kGroupBox, "Motion Status", 18, 35, 368, 56, 0},
    {IDC_STATIC, ControlKind::kStatic, "Motion Status", 29, 48, 44, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "Motion Flag Word", 29, 64, 56, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "C-Position", 171, 48, 31, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "F-Position", 171, 64, 31, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "C-Velocity", 282, 48, 32, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "F-Velocity", 282, 64, 31, 14, SS_CENTERIMAGE},
    {1003, ControlKind::kEdit, nullptr, 213, 48, 40, 14, kReadOnly},
    {1004, ControlKind::kEdit, nullptr, 213, 64, 40, 14, kReadOnly},
    {1005, ControlKind::kEdit, nullptr, 326, 48, 40, 14, kReadOnly},
    {1006, ControlKind::kEdit, nullptr, 326, 64, 40, 14, kReadOnly},
    {1007, ControlKind::kEdit, nullptr, 92, 48, 40, 14, kReadOnly},
    {1008, ControlKind::kEdit, nullptr, 92, 64, 40, 14, kReadOnly},
    {1009, ControlKind::kPushButton, "Relative\nMove", 68, 213, 45, 26, BS_MULTILINE | WS_TABSTOP},
    {IDC_STATIC, ControlKind::kGroupBox, "Axis Config", 18, 95, 175, 81, 0},
    {IDC_STATIC, ControlKind::kStatic, "Work Speed", 30, 109, 40, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "Acceleration", 30, 125, 39, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "Deceleration", 30, 141, 40, 14, SS_CENTERIMAGE},
    {1010, ControlKind::kEdit, nullptr, 88, 109, 40, 14, kInput},
    {1011, ControlKind::kEdit, nullptr, 88, 125, 40, 14, kInput},
    {1012, ControlKind::kEdit, nullptr, 88, 141, 40, 14, kInput},
    {1013, ControlKind::kPushButton, "Read", 139, 107, 45, 26, WS_TABSTOP},
    {1014, ControlKind::kPushButton, "Write", 139, 142, 45, 26, WS_TABSTOP},
    {IDC_STATIC, ControlKind::kStatic, "Target Position", 64, 189, 48, 8, 0},
    {1015, ControlKind::kEdit, nullptr, 120, 187, 51, 14, kInput},
    {1016, ControlKind::kPushButton, "Stop", 227, 184, 45, 26, WS_TABSTOP},
    {1017, ControlKind::kPushButton, "Absolute\nMove", 127, 213, 45, 26, BS_MULTILINE | WS_TABSTOP},
    {IDC_STATIC, ControlKind::kStatic, "Target Velocity", 30, 157, 49, 14, SS_CENTERIMAGE},
    {1018, ControlKind::kEdit, nullptr, 88, 157, 40, 14, kInput},
    {1019, ControlKind::kPushButton, "Velocity\nMove", 317, 184, 45, 26, BS_MULTILINE | WS_TABSTOP},
    {1020, ControlKind::kPushButton, "E-Stop", 227, 218, 45, 26, WS_TABSTOP},
    {1021, ControlKind::kPushButton, "Home\nMove", 317, 218, 45, 26, BS_MULTILINE | WS_TABSTOP},
    {IDC_STATIC, ControlKind::kStatic, "Home Method", 210, 109, 46, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "Home W-Speed", 210, 125, 51, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "Home S-Speed", 210, 141, 48, 14, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::kStatic, "Home Acc/Dec", 210, 157, 48, 14, SS_CENTERIMAGE},
    {1022, ControlKind::kComboBox, nullptr, 271, 109, 48, 51,
     CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {1023, ControlKind::kEdit, nullptr, 271, 125, 40, 14, kInput},
    {1024, ControlKind::kEdit, nullptr, 271, 141, 40, 14, kInput},
    {1025, ControlKind::kEdit, nullptr, 271, 157, 40, 14, kInput},
    {1026, ControlKind::kPushButton, "Read", 333, 107, 45, 26, WS_TABSTOP},
    {1027, ControlKind::kPushButton, "Write", 333, 142, 45, 26, WS_TABSTOP},
    {IDC_STATIC, ControlKind::kGroupBox, "Home Config", 201, 95, 185, 81, 0},
};

// Id 1 is IDOK, the button that Enter presses. The icon row has no column for its icon id, so the
// about box test checks that on its own. The Korean texts are compared byte by byte, so the script
// reader has to deliver them in the encoding of these literals.
const DesignControl kAboutDesign[] = {
    {IDC_STATIC, ControlKind::kIcon, nullptr, 14, 14, 21, 20, SS_ICON},
    {IDC_STATIC, ControlKind::kStatic, "Vexo_TestApp, 버전 1.0", 42, 14, 114, 8, SS_NOPREFIX},
    {IDC_STATIC, ControlKind::kStatic, nullptr, 42, 26, 114, 8, 0},  // text: the implementer's
    {1, ControlKind::kDefPushButton, "확인", 113, 41, 50, 14, WS_TABSTOP | WS_GROUP},
};

void ExpectSameControls(const RcDialog& rc, const afx::DialogTemplate& data) {
  // Stops before the loop, which indexes both lists with one counter. The ASSERT leaves only this
  // function, so the caller still goes on to compare the combo items and strings.
  ASSERT_EQ(rc.controls.size(), data.controls.size()) << "dialog " << rc.id;
  for (size_t i = 0; i < rc.controls.size(); ++i) {
    const RcControl& r = rc.controls[i];
    const afx::ControlTemplate& d = data.controls[i];
    // Carries the position as well as the id, because the id alone would not tell one IDC_STATIC
    // label from another.
    const std::string where = "dialog " + std::to_string(rc.id) + ", control #" +
                              std::to_string(i) + " (id " + std::to_string(r.id) + ")";
    EXPECT_EQ(r.id, d.id) << where;
    EXPECT_EQ(KindName(r.kind), KindName(d.kind)) << where;
    // The data marks a missing text with null and the script reader with an empty string, so the
    // two are brought to the same form first.
    EXPECT_EQ(r.text, d.text != nullptr ? d.text : "") << where;
    // Comparing the rectangle as one vector makes a failure print all four numbers of both sides.
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.cx, r.cy}), (std::vector<int>{d.x, d.y, d.cx, d.cy}))
        << where;
    // Exact equality, unlike in ExpectDesign: the data must spell out even the bits that the
    // resource compiler adds to a statement by default.
    EXPECT_EQ(r.style, d.style) << where << std::hex << ": 0x" << r.style << " vs 0x" << d.style;
    EXPECT_EQ(r.ex_style, d.ex_style) << where;
    if (r.kind == ControlKind::kIcon) {
      EXPECT_EQ(r.icon_id, afx::IconIdOf(d)) << where;
    }
  }
}

// The bits every control of a kind carries: a visible child; labels start a group; edits have a
// border and are tab stops, as buttons are; and the kind's own type bits.
uint32_t KindDefaults(ControlKind kind) {
  constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case ControlKind::kStatic:
      return kChild | WS_GROUP;
    case ControlKind::kEdit:
      return kChild | WS_BORDER | WS_TABSTOP;
    case ControlKind::kPushButton:
      return kChild | WS_TABSTOP;
    case ControlKind::kDefPushButton:
      return kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
    case ControlKind::kGroupBox:
      return kChild | BS_GROUPBOX;
    case ControlKind::kIcon:
      return kChild | SS_ICON;
    // These two get no type bits or tab stop here, so a design row has to name them, as 1002 does
    // with BS_AUTOCHECKBOX and 1000 with CBS_DROPDOWN.
    case ControlKind::kCheckBox:
    case ControlKind::kComboBox:
      return kChild;
  }
  return kChild;
}

void ExpectDesign(const RcDialog& rc, const std::vector<DesignControl>& design) {
  ASSERT_EQ(rc.controls.size(), design.size()) << "dialog " << rc.id;
  for (size_t i = 0; i < design.size(); ++i) {
    const RcControl& r = rc.controls[i];
    const DesignControl& e = design[i];
    const std::string where = "dialog " + std::to_string(rc.id) + ", control #" +
                              std::to_string(i) + " (id " + std::to_string(e.id) + ")";
    EXPECT_EQ(r.id, e.id) << where;
    EXPECT_EQ(KindName(r.kind), KindName(e.kind)) << where;
    if (e.text != nullptr) {
      EXPECT_EQ(r.text, e.text) << where;
    }
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.cx, r.cy}), (std::vector<int>{e.x, e.y, e.cx, e.cy}))
        << where;
    // Proves only that the named bits are there. CBS_DROPDOWNLIST (3) contains CBS_DROPDOWN (2),
    // so it would pass this line and be caught by the check for extra bits below.
    EXPECT_EQ(r.style & e.style, e.style) << where << ": a named style bit is missing";
    // Nothing beyond what the design names and what every control of its kind has.
    const uint32_t allowed = e.style | KindDefaults(e.kind);
    // For edit 1010 the design names 0x10080 (tab stop and auto-scroll) and the defaults add
    // child, visible and border, which makes 0x50810080 allowed. An ES_READONLY in the script
    // would be left over as 0x800.
    EXPECT_EQ(r.style & ~allowed, 0u)
        << where << std::hex << ": extra style bits 0x" << (r.style & ~allowed);
    EXPECT_EQ(r.ex_style, 0u) << where;
  }
}

TEST(DialogTemplates, TheResourceScriptAndTheDataHoldTheSameDialogs) {
  // Only the ids in this list are compared, so a new dialog has to be added here.
  for (unsigned id :
       {static_cast<unsigned>(IDD_VEXO_TESTAPP_DIALOG), static_cast<unsigned>(IDD_ABOUTBOX)}) {
    // The plain expectations below carry no label of their own, and the trace tells which dialog
    // they failed in.
    SCOPED_TRACE("dialog " + std::to_string(id));
    const RcDialog& rc = RcDialogOf(id);
    const afx::DialogTemplate& data = DataDialogOf(id);
    EXPECT_EQ(rc.caption, data.caption);
    EXPECT_EQ(rc.cx, data.cx);
    EXPECT_EQ(rc.cy, data.cy);
    EXPECT_EQ(rc.font_face, data.font_face);
    EXPECT_EQ(rc.font_points, data.font_points);
    EXPECT_EQ(rc.style, data.style) << std::hex << rc.style << " vs " << data.style;
    EXPECT_EQ(rc.ex_style, data.ex_style);
    ExpectSameControls(rc, data);

    // Rebuilds the data in the shape of RcDialog::init_items so that one comparison covers it all.
    // The order of the texts within a combo counts, while the order of the combos does not. If a
    // control had two entries, the later would replace the earlier.
    std::map<int, std::vector<std::string>> data_items;
    for (const afx::ComboInitData& init : data.init_data) {
      data_items[init.control_id].assign(init.items.begin(), init.items.end());
    }
    EXPECT_EQ(rc.init_items, data_items);
  }
  std::map<unsigned, std::string> data_strings;
  for (const afx::StringResource& string : res::ProgramResources().strings) {
    data_strings[string.id] = string.text;
  }
  // Compares whole maps, so a string that exists in only one copy fails as well as one whose text
  // differs.
  EXPECT_EQ(Script().strings, data_strings);
}

TEST(DialogTemplates, TheMainDialogIsThePanelOfTheDesign) {
  const RcDialog& rc = RcDialogOf(IDD_VEXO_TESTAPP_DIALOG);
  EXPECT_EQ(rc.caption, "Vexo_TestApp");
  EXPECT_EQ(rc.cx, 398);
  EXPECT_EQ(rc.cy, 261);
  EXPECT_EQ(rc.font_face, "MS Shell Dlg");
  EXPECT_EQ(rc.font_points, 9);
  // The window style gets no allowance for defaults. DS_SHELLFONT is itself DS_SETFONT |
  // DS_FIXEDSYS, so both bits must come out of the reader.
  EXPECT_EQ(rc.style,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SHELLFONT);
  EXPECT_EQ(rc.ex_style, WS_EX_APPWINDOW);
  ExpectDesign(rc, std::vector<DesignControl>(std::begin(kMainDesign), std::end(kMainDesign)));
  // The order is part of the check, because combo 1022 has no CBS_SORT and shows its items in the
  // order they were added. at() throws if the script holds no DLGINIT data for it.
  EXPECT_EQ(rc.init_items.at(1022),
            (std::vector<std::string>{"17", "18", "24", "28", "-1", "-2", "-3", "-4"}));
}

TEST(DialogTemplates, TheAboutBoxIsTheOneOfTheDesign) {
  const RcDialog& rc = RcDialogOf(IDD_ABOUTBOX);
  EXPECT_EQ(rc.caption, "Vexo_TestApp 정보");
  EXPECT_EQ(rc.cx, 170);
  EXPECT_EQ(rc.cy, 62);
  EXPECT_EQ(rc.font_face, "MS Shell Dlg");
  EXPECT_EQ(rc.font_points, 9);
  EXPECT_EQ(rc.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT);
  ExpectDesign(rc, std::vector<DesignControl>(std::begin(kAboutDesign), std::end(kAboutDesign)));
  // Control 0 is the icon, the first row of kAboutDesign.
  EXPECT_EQ(rc.controls[0].icon_id, static_cast<unsigned>(IDR_MAINFRAME));
  EXPECT_EQ(Script().strings.at(IDS_ABOUTBOX), "Vexo_TestApp 정보(&A)...");
}

TEST(DialogTemplates, TheReaderCatchesADifferenceInEitherCopy) {
  // A script that differs from the data in one rectangle: the comparison must see it.
  std::string script = rctest::ReadFile(VEXO_RC_FILE);
  const std::string original = "IDC_TARGET_POSITION,120,187,51,14";
  const auto at = script.find(original);
  // The search needs the statement with exactly this spacing. If the script is reformatted, the
  // test stops here instead of comparing an unchanged copy.
  ASSERT_NE(at, std::string::npos);
  script.replace(at, original.size(), "IDC_TARGET_POSITION,120,187,52,14");
  const RcScript changed =
      rctest::ParseRcScript(script, rctest::ParseDefines(rctest::ReadFile(VEXO_RESOURCE_H)));
  const RcDialog& rc = changed.dialogs.at(IDD_VEXO_TESTAPP_DIALOG);
  const afx::DialogTemplate& data = DataDialogOf(IDD_VEXO_TESTAPP_DIALOG);
  int differing = 0;
  for (size_t i = 0; i < rc.controls.size(); ++i) {
    differing += rc.controls[i].cx != data.controls[i].cx ? 1 : 0;
  }
  // Exactly one: the width changed from 51 to 52 is seen, and no other control's width is
  // disturbed by it.
  EXPECT_EQ(differing, 1);
  // X is given a value so that an unknown name cannot be what makes the reader throw; LISTBOX is
  // meant to be the cause.
  EXPECT_THROW(rctest::ParseRcScript("X DIALOGEX 0, 0, 1, 1\nBEGIN\n LISTBOX 5, 1, 1, 1, 1\nEND\n",
                                     {{"X", 7}}),
               std::runtime_error)
      << "a statement the reader does not know fails loudly";
}

}  // namespace
