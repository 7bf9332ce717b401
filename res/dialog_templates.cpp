#include "res/dialog_templates.h"

#include "res/resource.h"

namespace res {
namespace {

using afx::ControlKind;
using afx::ControlTemplate;

// The style bits that each statement of a resource script gives its control before the styles
// written after it, so that the templates hold what a compiled Windows template holds.
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kLText = kChild | WS_GROUP | SS_LEFT;
constexpr uint32_t kEditText = kChild | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr uint32_t kPushButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr uint32_t kDefPushButton = kChild | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr uint32_t kGroupBox = kChild | BS_GROUPBOX;
constexpr uint32_t kIconStatic = kChild | SS_ICON;

constexpr uint32_t kReadOnlyEdit = kEditText | ES_AUTOHSCROLL | ES_READONLY;
constexpr uint32_t kInputEdit = kEditText | ES_AUTOHSCROLL;
constexpr uint32_t kCentredLabel = kLText | SS_CENTERIMAGE;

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

constexpr const char* kHomeMethodItems[] = {"17", "18", "24", "28", "-1", "-2", "-3", "-4"};

constexpr afx::ComboInitData kMainInitData[] = {
    {IDC_HOME_METHOD, kHomeMethodItems},
};

constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlKind::kIcon, nullptr, 14, 14, 21, 20, kIconStatic, 0, IDR_MAINFRAME},
    {IDC_STATIC, ControlKind::kStatic, "Vexo_TestApp, 버전 1.0", 42, 14, 114, 8,
     kLText | SS_NOPREFIX, 0},
    // "Test panel for the six-axis servo drive".
    {IDC_STATIC, ControlKind::kStatic, "6축 서보 드라이브 시험 패널", 42, 26, 114, 8, kLText, 0},
    {IDOK, ControlKind::kDefPushButton, "확인", 113, 41, 50, 14, kDefPushButton | WS_GROUP, 0},
};

}  // namespace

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

std::span<const char* const> HomeMethodItems() {
  return kHomeMethodItems;
}

}  // namespace res
