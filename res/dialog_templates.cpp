/*
 * Holds the program's dialogs as constant data: the main panel, the about box and two tool
 * windows. Shared style constants feed the control tables, and each dialog template at the end
 * ties one table to its title, size, font and window style. Combo boxes with fixed choices get
 * them from separate lists, matched to the control by its id. A control's id therefore has to
 * agree between its table, its list and the code that handles it. Nothing here is computed or
 * changed at run time.
 */
#include "res/dialog_templates.h"

#include "res/resource.h"

namespace res {
namespace {

using afx::ControlKind;
using afx::ControlTemplate;

// The style bits that each statement of a resource script gives its control before the styles
// written after it, so that the templates hold what a compiled Windows template holds.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP starts a new group at every label, which also ends the group before it, so the arrow
// keys do not wander from one set of controls into the next. SS_LEFT is zero and only documents
// the alignment.
constexpr uint32_t kLText = kChild | WS_GROUP | SS_LEFT;
constexpr uint32_t kEditText = kChild | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr uint32_t kPushButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// The default button is the one Enter presses while the focus is not on another push button.
constexpr uint32_t kDefPushButton = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
// No tab stop: a group box is only a frame with a caption and must not take the keyboard focus.
constexpr uint32_t kGroupBox = kChild | BS_GROUPBOX;
constexpr uint32_t kIconStatic = kChild | SS_ICON;

// Read-only still leaves the tab stop from kEditText, so the operator can move into the field,
// select its value and copy it. ES_AUTOHSCROLL lets a value wider than the field scroll instead of
// being cut off at the edge.
constexpr uint32_t kReadOnlyEdit = kEditText | ES_AUTOHSCROLL | ES_READONLY;
constexpr uint32_t kInputEdit = kEditText | ES_AUTOHSCROLL;
// SS_CENTERIMAGE centres the text vertically, not horizontally. That lines a label up with the
// field beside it when both have the same y and height, as "Work Speed" and its edit do at y =
// 109, height 14. It also keeps the text on a single line.
constexpr uint32_t kCentredLabel = kLText | SS_CENTERIMAGE;

// Positions and sizes in the tables are dialog units, which Windows derives from the dialog's
// font: a quarter of the average character width across and an eighth of the character height
// down. Changing the font or its size therefore rescales all the dialogs and their controls, not
// just the lettering.
constexpr const char* kDialogFont = "MS Shell Dlg";
constexpr int kDialogFontPoints = 9;

// Template order is the tab order.
constexpr ControlTemplate kMainControls[] = {
    {IDC_STATIC, ControlKind::kStatic, "Axis", 27, 15, 13, 14, kCentredLabel, 0},
    {IDC_AXIS_LIST, ControlKind::kComboBox, nullptr, 50, 15, 48, 70,
     kChild | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0},
    {IDC_STATIC, ControlKind::kStatic, "Axis AL State", 197, 15, 43, 14, kCentredLabel, 0},
    {IDC_AXIS_AL_STATE, ControlKind::kEdit, nullptr, 246, 16, 40, 14, kReadOnlyEdit, 0},
    {IDC_SERVO_ON, ControlKind::kCheckBox, " Servo ON", 333, 15, 48, 14,
     kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {IDC_STATIC, ControlKind::kGroupBox, "Motion Status", 18, 35, 368, 56, kGroupBox, 0},
    {IDC_STATIC, ControlKind::kStatic, "Motion Status", 29, 48, 44, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "Motion Flag Word", 29, 64, 56, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "C-Position", 171, 48, 31, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "F-Position", 171, 64, 31, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "C-Velocity", 282, 48, 32, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "F-Velocity", 282, 64, 31, 14, kCentredLabel, 0},
    {IDC_C_POSITION, ControlKind::kEdit, nullptr, 213, 48, 40, 14, kReadOnlyEdit, 0},
    {IDC_F_POSITION, ControlKind::kEdit, nullptr, 213, 64, 40, 14, kReadOnlyEdit, 0},
    {IDC_C_VELOCITY, ControlKind::kEdit, nullptr, 326, 48, 40, 14, kReadOnlyEdit, 0},
    {IDC_F_VELOCITY, ControlKind::kEdit, nullptr, 326, 64, 40, 14, kReadOnlyEdit, 0},
    {IDC_MOTION_STATUS, ControlKind::kEdit, nullptr, 92, 48, 40, 14, kReadOnlyEdit, 0},
    {IDC_MOTION_FLAG_WORD, ControlKind::kEdit, nullptr, 92, 64, 40, 14, kReadOnlyEdit, 0},
    {IDC_RELATIVE_MOVE, ControlKind::kPushButton, "Relative\nMove", 68, 213, 45, 26,
     kPushButton | BS_MULTILINE, 0},
    {IDC_STATIC, ControlKind::kGroupBox, "Axis Config", 18, 95, 175, 81, kGroupBox, 0},
    {IDC_STATIC, ControlKind::kStatic, "Work Speed", 30, 109, 40, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "Acceleration", 30, 125, 39, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "Deceleration", 30, 141, 40, 14, kCentredLabel, 0},
    {IDC_WORK_SPEED, ControlKind::kEdit, nullptr, 88, 109, 40, 14, kInputEdit, 0},
    {IDC_ACCELERATION, ControlKind::kEdit, nullptr, 88, 125, 40, 14, kInputEdit, 0},
    {IDC_DECELERATION, ControlKind::kEdit, nullptr, 88, 141, 40, 14, kInputEdit, 0},
    {IDC_READ_AXIS_CONFIG, ControlKind::kPushButton, "Read", 139, 107, 45, 26, kPushButton, 0},
    {IDC_WRITE_AXIS_CONFIG, ControlKind::kPushButton, "Write", 139, 142, 45, 26, kPushButton, 0},
    {IDC_STATIC, ControlKind::kStatic, "Target Position", 64, 189, 48, 8, kLText, 0},
    {IDC_TARGET_POSITION, ControlKind::kEdit, nullptr, 120, 187, 51, 14, kInputEdit, 0},
    {IDC_STOP, ControlKind::kPushButton, "Stop", 227, 184, 45, 26, kPushButton, 0},
    {IDC_ABSOLUTE_MOVE, ControlKind::kPushButton, "Absolute\nMove", 127, 213, 45, 26,
     kPushButton | BS_MULTILINE, 0},
    {IDC_STATIC, ControlKind::kStatic, "Target Velocity", 30, 157, 49, 14, kCentredLabel, 0},
    {IDC_TARGET_VELOCITY, ControlKind::kEdit, nullptr, 88, 157, 40, 14, kInputEdit, 0},
    {IDC_VELOCITY_MOVE, ControlKind::kPushButton, "Velocity\nMove", 317, 184, 45, 26,
     kPushButton | BS_MULTILINE, 0},
    {IDC_E_STOP, ControlKind::kPushButton, "E-Stop", 227, 218, 45, 26, kPushButton, 0},
    {IDC_HOME_MOVE, ControlKind::kPushButton, "Home\nMove", 317, 218, 45, 26,
     kPushButton | BS_MULTILINE, 0},
    {IDC_STATIC, ControlKind::kStatic, "Home Method", 210, 109, 46, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "Home W-Speed", 210, 125, 51, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "Home S-Speed", 210, 141, 48, 14, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "Home Acc/Dec", 210, 157, 48, 14, kCentredLabel, 0},
    {IDC_HOME_METHOD, ControlKind::kComboBox, nullptr, 271, 109, 48, 51,
     kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0},
    {IDC_HOME_W_SPEED, ControlKind::kEdit, nullptr, 271, 125, 40, 14, kInputEdit, 0},
    {IDC_HOME_S_SPEED, ControlKind::kEdit, nullptr, 271, 141, 40, 14, kInputEdit, 0},
    {IDC_HOME_ACC_DEC, ControlKind::kEdit, nullptr, 271, 157, 40, 14, kInputEdit, 0},
    {IDC_READ_HOME_CONFIG, ControlKind::kPushButton, "Read", 333, 107, 45, 26, kPushButton, 0},
    {IDC_WRITE_HOME_CONFIG, ControlKind::kPushButton, "Write", 333, 142, 45, 26, kPushButton, 0},
    {IDC_STATIC, ControlKind::kGroupBox, "Home Config", 201, 95, 185, 81, kGroupBox, 0},
};

// The combo has no CBS_SORT, so the items keep this order: index 0 is "17" and index 4 is "-1".
// Its style is CBS_DROPDOWN, whose edit part also takes typed text, so the control by itself does
// not limit the operator to these values.
constexpr const char* kHomeMethodItems[] = {"17", "18", "24", "28", "-1", "-2", "-3", "-4"};

// The id must be that of a combo box in kMainControls. The axis list has no entry, so its choices
// do not come from this template.
constexpr afx::ComboInitData kMainInitData[] = {
    {IDC_HOME_METHOD, kHomeMethodItems},
};

// The last value of the icon entry names the icon resource; the other entries leave that field out
// and get its default. The button ends at x = 113 + 50 = 163 and y = 41 + 14 = 55, which leaves a
// margin of 7 in the 170 by 62 box. SS_NOPREFIX makes an ampersand in the version line show as
// itself instead of underlining the next letter.
constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlKind::kIcon, nullptr, 14, 14, 21, 20, kIconStatic, 0, IDR_MAINFRAME},
    {IDC_STATIC, ControlKind::kStatic, "Vexo_TestApp, 버전 1.0", 42, 14, 114, 8,
     kLText | SS_NOPREFIX, 0},
    // "Test panel for the six-axis servo drive".
    {IDC_STATIC, ControlKind::kStatic, "6축 서보 드라이브 시험 패널", 42, 26, 114, 8, kLText, 0},
    {IDOK, ControlKind::kDefPushButton, "확인", 113, 41, 50, 14, kDefPushButton | WS_GROUP, 0},
};

// The windows beside the panel, opened from its system menu: modeless, with a caption, a close
// box and a minimise box, and their own Close button (IDCANCEL: Escape closes them too). They
// repaint often (the Scope 20 times a second): their background is erased around their controls,
// never over them.
constexpr uint32_t kToolWindowStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | DS_SHELLFONT;
// An auto check box flips its own mark when clicked, so a click handler reads the new state and
// must not toggle it again.
constexpr uint32_t kAutoCheckBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
// The tab stop inherited from kEditText lets the keyboard reach and scroll the text. With a
// horizontal scroll bar long lines run on instead of wrapping. A multi-line edit breaks lines at
// "\r\n", so text put into it needs both characters.
constexpr uint32_t kLinesEdit = kEditText | ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL;

// The left column has rows 16 units apart from y = 8, so the seventh, "AL status", sits at 8 + 6 *
// 16 = 104. Its widest fields end at 72 + 120 = 192, just short of the status bits at x = 200.
// Those end at y = 22 + 100 = 122, above the reset button at 126, so another row on the left means
// moving everything below. The empty statics have ids of their own, unlike the fixed labels, so
// that code can set their text.
constexpr ControlTemplate kDiagnosisControls[] = {
    {IDC_STATIC, ControlKind::kStatic, "Axis", 8, 8, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_AXIS, ControlKind::kEdit, nullptr, 72, 8, 60, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "Power state", 8, 24, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_POWER_STATE, ControlKind::kEdit, nullptr, 72, 24, 120, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "Status word", 8, 40, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_STATUS_WORD, ControlKind::kEdit, nullptr, 72, 40, 60, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "Status bits", 200, 8, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_STATUS_BITS, ControlKind::kEdit, nullptr, 200, 22, 192, 100, kLinesEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "Error code", 8, 56, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_ERROR_CODE, ControlKind::kEdit, nullptr, 72, 56, 60, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "Meaning", 8, 72, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_ERROR_TEXT, ControlKind::kEdit, nullptr, 72, 72, 120, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "AL state", 8, 88, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_AL_STATE, ControlKind::kEdit, nullptr, 72, 88, 120, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "AL status", 8, 104, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_AL_STATUS, ControlKind::kEdit, nullptr, 72, 104, 120, 12, kReadOnlyEdit, 0},
    {IDC_DIAG_FAULT_RESET, ControlKind::kPushButton, "Fault Reset", 8, 126, 60, 14, kPushButton, 0},
    {IDC_DIAG_RESET_OUTCOME, ControlKind::kStatic, "", 72, 126, 320, 14, kCentredLabel, 0},
    {IDC_DIAG_NOTE, ControlKind::kStatic, "", 8, 144, 384, 12, kCentredLabel, 0},
    {IDC_STATIC, ControlKind::kStatic, "History", 8, 160, 60, 12, kCentredLabel, 0},
    {IDC_DIAG_HISTORY_DROPPED, ControlKind::kStatic, "", 72, 160, 320, 12, kCentredLabel, 0},
    {IDC_DIAG_HISTORY, ControlKind::kEdit, nullptr, 8, 174, 384, 110, kLinesEdit, 0},
    {IDC_DIAG_SAVE, ControlKind::kPushButton, "Save...", 284, 290, 50, 14, kPushButton, 0},
    {IDCANCEL, ControlKind::kPushButton, "Close", 342, 290, 50, 14, kPushButton, 0},
};

// The plots take the area below the controls (from y = 66 down); the controls' texts say in words
// what the plots draw.
constexpr ControlTemplate kScopeControls[] = {
    {IDC_SCOPE_AXIS_1, ControlKind::kCheckBox, "Axis 1", 6, 4, 50, 10, kAutoCheckBox, 0},
    {IDC_SCOPE_AXIS_1 + 1, ControlKind::kCheckBox, "Axis 2", 76, 4, 50, 10, kAutoCheckBox, 0},
    {IDC_SCOPE_AXIS_1 + 2, ControlKind::kCheckBox, "Axis 3", 146, 4, 50, 10, kAutoCheckBox, 0},
    {IDC_SCOPE_AXIS_1 + 3, ControlKind::kCheckBox, "Axis 4", 216, 4, 50, 10, kAutoCheckBox, 0},
    {IDC_SCOPE_AXIS_1 + 4, ControlKind::kCheckBox, "Axis 5", 286, 4, 50, 10, kAutoCheckBox, 0},
    {IDC_SCOPE_AXIS_6, ControlKind::kCheckBox, "Axis 6", 356, 4, 50, 10, kAutoCheckBox, 0},
    {IDC_SCOPE_POSITION_1, ControlKind::kEdit, nullptr, 6, 16, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_POSITION_1 + 1, ControlKind::kEdit, nullptr, 76, 16, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_POSITION_1 + 2, ControlKind::kEdit, nullptr, 146, 16, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_POSITION_1 + 3, ControlKind::kEdit, nullptr, 216, 16, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_POSITION_1 + 4, ControlKind::kEdit, nullptr, 286, 16, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_POSITION_6, ControlKind::kEdit, nullptr, 356, 16, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_VELOCITY_1, ControlKind::kEdit, nullptr, 6, 30, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_VELOCITY_1 + 1, ControlKind::kEdit, nullptr, 76, 30, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_VELOCITY_1 + 2, ControlKind::kEdit, nullptr, 146, 30, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_VELOCITY_1 + 3, ControlKind::kEdit, nullptr, 216, 30, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_VELOCITY_1 + 4, ControlKind::kEdit, nullptr, 286, 30, 66, 12, kReadOnlyEdit, 0},
    {IDC_SCOPE_VELOCITY_6, ControlKind::kEdit, nullptr, 356, 30, 66, 12, kReadOnlyEdit, 0},
    {IDC_STATIC, ControlKind::kStatic, "Time window", 6, 47, 44, 14, kCentredLabel, 0},
    {IDC_SCOPE_WINDOW, ControlKind::kComboBox, nullptr, 52, 47, 40, 80,
     kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
    {IDC_SCOPE_PAUSE, ControlKind::kPushButton, "&Pause", 100, 46, 46, 14, kPushButton, 0},
    {IDC_SCOPE_SAVE_CSV, ControlKind::kPushButton, "Save &CSV...", 150, 46, 54, 14, kPushButton, 0},
    {IDC_SCOPE_SAVE_PNG, ControlKind::kPushButton, "Save P&NG...", 208, 46, 54, 14, kPushButton, 0},
    {IDC_SCOPE_STATUS, ControlKind::kStatic, "", 266, 47, 110, 14, kCentredLabel, 0},
    {IDCANCEL, ControlKind::kPushButton, "Close", 380, 46, 42, 14, kPushButton, 0},
};

// The combo is a CBS_DROPDOWNLIST: nothing can be typed, so a selection is one of these texts. It
// must stay unsorted, because sorting as text would put "10 s" before "5 s".
constexpr const char* kScopeWindowItems[] = {"1 s", "5 s", "10 s", "30 s", "60 s"};

// The height of 80 in the combo's table entry covers the box with its list dropped down, not the
// closed field; a much smaller one would leave no room for the choices.
constexpr afx::ComboInitData kScopeInitData[] = {
    {IDC_SCOPE_WINDOW, kScopeWindowItems},
};

}  // namespace

// WS_THICKFRAME lets the operator resize the panel, and WS_EX_APPWINDOW gives it a taskbar button.
// Both group boxes on the right end at x = 386 (18 + 368 and 201 + 185), 12 short of the width.
// DS_SHELLFONT includes DS_SETFONT, the bit that tells Windows the template carries a font.
extern const afx::DialogTemplate kMainDialogTemplate = {
    IDD_VEXO_TESTAPP_DIALOG,
    "Vexo_TestApp",
    398,
    261,
    kDialogFont,
    kDialogFontPoints,
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SHELLFONT,
    WS_EX_APPWINDOW,
    kMainControls,
    kMainInitData,
};

// The initial list data is left out, since this dialog has no combo box. DS_MODALFRAME gives it a
// fixed frame, so the layout needs no resizing.
extern const afx::DialogTemplate kAboutDialogTemplate = {
    IDD_ABOUTBOX,
    "Vexo_TestApp 정보",
    170,
    62,
    kDialogFont,
    kDialogFontPoints,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT,
    0,
    kAboutControls,
};

// The tool window style has no WS_VISIBLE, so a modeless window made from it stays hidden until it
// is shown explicitly. The bottom buttons end at y = 290 + 14 = 304 of 310.
extern const afx::DialogTemplate kDiagnosisDialogTemplate = {
    IDD_DIAGNOSIS,
    "Drive Diagnosis",
    400,
    310,
    kDialogFont,
    kDialogFontPoints,
    kToolWindowStyle,
    0,
    kDiagnosisControls,
};

// The six axis columns are 70 units apart from x = 6: the fourth starts at 6 + 3 * 70 = 216 and
// the sixth ends at 356 + 66 = 422, 6 short of the width. Ids for axes 2 to 5 are counted up from
// axis 1's, so those numbers must stay reserved in the resource ids. Below y = 66 the height of
// 330 leaves 264 units for the plots.
extern const afx::DialogTemplate kScopeDialogTemplate = {
    IDD_SCOPE,      "Scope",        428, 330, kDialogFont, kDialogFontPoints, kToolWindowStyle, 0,
    kScopeControls, kScopeInitData,
};

// Returns the same array that fills the combo box, so code using it cannot drift from what the
// operator sees. The array and its strings are static, so the span stays valid for the whole run.
std::span<const char* const> HomeMethodItems() {
  return kHomeMethodItems;
}

}  // namespace res
