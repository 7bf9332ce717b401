/*
 * Holds the data and behaviour of the two dialogs the tests run. The constant tables describe
 * controls, strings and the icon, and UseTestResources hands them to the framework; the fixtures
 * do this in SetUp, before a dialog runs. Message maps then route clicks, timer ticks and
 * window-menu commands to handlers, several of which append a line to the shared log. Tests
 * compare that log entry by entry, so its wording and order matter.
 */
#include "tests/afx/test_dialog.h"

namespace afx_test {
namespace {

using afx::ControlKind;

constexpr uint32_t kEditStyle = ES_AUTOHSCROLL | WS_TABSTOP;

const afx::ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::kStatic, "Speed", 10, 10, 30, 14, SS_CENTERIMAGE, 0},
    {kSpeed, ControlKind::kEdit, nullptr, 45, 10, 40, 14, kEditStyle, 0},
    {IDC_STATIC, ControlKind::kStatic, "Accel", 10, 26, 30, 14, SS_CENTERIMAGE, 0},
    {kAccel, ControlKind::kEdit, nullptr, 45, 26, 40, 14, kEditStyle, 0},
    {IDC_STATIC, ControlKind::kStatic, "Decel", 10, 42, 30, 8, SS_LEFT, 0},
    {kDecel, ControlKind::kEdit, nullptr, 45, 40, 40, 14, kEditStyle, 0},
    {kStatus, ControlKind::kEdit, nullptr, 95, 10, 40, 14, ES_READONLY | kEditStyle, 0},
    {kSorted, ControlKind::kComboBox, nullptr, 95, 26, 48, 70,
     CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0},
    {kUnsorted, ControlKind::kComboBox, nullptr, 95, 42, 48, 51,
     CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0},
    {kEnable, ControlKind::kCheckBox, " Enable", 150, 10, 48, 14, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {kGo, ControlKind::kPushButton, "Go\nNow", 150, 28, 45, 26, BS_MULTILINE | WS_TABSTOP, 0},
    {kBaseOnly, ControlKind::kPushButton, "&Base", 150, 58, 45, 14, WS_TABSTOP, 0},
    {IDC_STATIC, ControlKind::kGroupBox, "Limits", 5, 60, 140, 40, 0, 0},
    {IDC_STATIC, ControlKind::kIcon, "#128", 10, 72, 21, 20, SS_ICON, 0},
    {IDC_STATIC, ControlKind::kStatic, "Motion Flag Word", 150, 76, 56, 14, SS_CENTERIMAGE, 0},
    {kKorean, ControlKind::kStatic, "한국어 정보 표시", 40, 76, 100, 10, SS_NOPREFIX, 0},
};

const char* const kHomeMethods[] = {"17", "18", "24", "28", "-1", "-2", "-3", "-4"};
// kUnsorted lacks CBS_SORT, so the items keep the order given here: index 4 is "-1".
const afx::ComboInitData kInitData[] = {{kUnsorted, kHomeMethods}};

const afx::ControlTemplate kNestedControls[] = {
    {IDC_STATIC, ControlKind::kIcon, nullptr, 14, 14, 21, 20, SS_ICON, 0, kIconId},
    {IDC_STATIC, ControlKind::kStatic, "Nested 정보", 42, 14, 114, 8, SS_NOPREFIX, 0},
    {IDOK, ControlKind::kDefPushButton, "확인", 113, 41, 50, 14, WS_TABSTOP | WS_GROUP, 0},
};

// TestDialogTemplate returns entry 0, so the main dialog must stay first.
const afx::DialogTemplate kDialogs[] = {
    {kTestDialogId, "Framework Test", 210, 110, "MS Shell Dlg", 9,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SHELLFONT,
     WS_EX_APPWINDOW, kControls, kInitData},
    {kNestedDialogId, "Nested 정보", 170, 62, "MS Shell Dlg", 9,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT, 0, kNestedControls},
};

const afx::StringResource kStrings[] = {{kMenuStringId, "Nested 정보(&A)..."}};

// Used when the caller passes no icon; four bytes hold no picture, so a test that looks at the
// drawn icon must pass real image bytes.
const unsigned char kPlaceholderIcon[] = {0x89, 'P', 'N', 'G'};

}  // namespace

void UseTestResources(std::span<const unsigned char> icon_png) {
  static afx::IconResource icons[1];
  // The entry keeps a span, not a copy, so the caller's bytes must outlive the use of the
  // resources. A later call replaces the icon.
  icons[0] = {kIconId,
              icon_png.empty() ? std::span<const unsigned char>(kPlaceholderIcon) : icon_png};
  afx::UseResources({kDialogs, kStrings, icons});
}

const afx::DialogTemplate& TestDialogTemplate() {
  return kDialogs[0];
}

// kGo appears in both maps, and twice in the derived one: the first derived entry wins, so a click
// logs just "go". kBaseOnly has no derived entry and falls through to this map.
BEGIN_MESSAGE_MAP(CTestBaseDlg, CDialogEx)
ON_BN_CLICKED(kGo, &CTestBaseDlg::OnBaseGo)
ON_BN_CLICKED(kBaseOnly, &CTestBaseDlg::OnBaseOnly)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestDlg, CTestBaseDlg)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_TIMER()
ON_BN_CLICKED(kGo, &CTestDlg::OnGo)
ON_BN_CLICKED(kGo, &CTestDlg::OnGoAgain)
ON_CBN_SELENDOK(kUnsorted, &CTestDlg::OnUnsortedSelected)
ON_BN_CLICKED(kEnable, &CTestDlg::OnEnableClicked)
END_MESSAGE_MAP()

void CTestDlg::DoDataExchange(CDataExchange* dx) {
  CTestBaseDlg::DoDataExchange(dx);
  // One call serves both directions: dx decides whether the edit is filled from the int or read
  // into it.
  DDX_Text(dx, kSpeed, speed);
  DDX_Text(dx, kAccel, accel);
  DDX_Text(dx, kDecel, decel);
}

BOOL CTestDlg::OnInitDialog() {
  CTestBaseDlg::OnInitDialog();
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    CString text;
    // A missing or empty string adds neither the separator nor the command.
    if (text.LoadString(kMenuStringId) && !text.IsEmpty()) {
      menu->AppendMenu(MF_SEPARATOR);
      menu->AppendMenu(MF_STRING, kOpenNestedCommand, text);
    }
  }
  // Tests without an application object still get an icon handle, made straight from the id.
  icon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(kIconId) : afx::IconHandle(kIconId);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  return on_init ? on_init() : TRUE;
}

void CTestDlg::OnOK() {
  log.push_back("OnOK");
  CTestBaseDlg::OnOK();
}

void CTestDlg::OnCancel() {
  log.push_back("OnCancel");
  CTestBaseDlg::OnCancel();
}

void CTestDlg::OnSysCommand(UINT id, LPARAM lparam) {
  log.push_back("syscommand " + std::to_string(id));
  // The system uses the low four bits of a command id, so they are masked off: 0x13 still matches
  // 0x10.
  if ((id & 0xFFF0) == kOpenNestedCommand) {
    CNestedDlg nested;
    nested.DoModal();
  } else {
    CTestBaseDlg::OnSysCommand(id, lparam);
  }
}

void CTestDlg::OnPaint() {
  if (IsIconic() || paint_icon_always) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    GetClientRect(&rect);
    // Adding 1 rounds an odd margin up: a width of 41 with a 32-pixel icon gives x = 5.
    const int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, icon);
  } else {
    CTestBaseDlg::OnPaint();
  }
}

void CTestDlg::OnTimer(UINT_PTR id) {
  // The callback may open a box whose loop delivers further ticks, re-entering this method before
  // it returns.
  if (on_timer) on_timer(id);
  CTestBaseDlg::OnTimer(id);
}

void CTestDlg::OnGo() {
  log.push_back("go");
}
void CTestDlg::OnGoAgain() {
  log.push_back("go again");
}

void CTestDlg::OnUnsortedSelected() {
  CComboBox* combo = static_cast<CComboBox*>(GetDlgItem(kUnsorted));
  CString item;
  combo->GetLBText(combo->GetCurSel(), item);
  CString text;
  combo->GetWindowText(text);
  log.push_back("selendok " + item.str() + " text " + text.str());
}

void CTestDlg::OnEnableClicked() {
  // An auto check box toggles before it notifies, so this reads the new state.
  log.push_back(IsDlgButtonChecked(kEnable) == BST_CHECKED ? "enable on" : "enable off");
}

}  // namespace afx_test
