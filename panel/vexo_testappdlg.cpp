#include "panel/vexo_testappdlg.h"

#include <cstdlib>

#include "drive/al_state_text.h"
#include "drive/drive_settings.h"
#include "panel/about_dlg.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

CVexo_TestAppDlg::CVexo_TestAppDlg(CWnd* pParent)
    : CDialogEx(IDD_VEXO_TESTAPP_DIALOG, pParent),
      m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)),
      m_nAxisCount(0),
      m_nDriveAxisCount(0),
      m_nHomeMethod(0),
      m_nWorkSpeed(0),
      m_nAcceleration(0),
      m_nDeceleration(0),
      m_nTargetPosition(0),
      m_nTargetVelocity(0),
      m_nHomeWSpeed(0),
      m_nHomeSSpeed(0),
      m_nHomeAccDec(0),
      m_bRefreshBoxOpen(false) {}

namespace {

// A setting's field takes what its object in the drive's table holds (drive_settings): the value
// leaves the dialog only when the object can take it.
void DDV_Setting(CDataExchange* pDX, int nValue, const drive_settings::DriveSetting& setting) {
  DDV_MinMaxInt(pDX, nValue, static_cast<int>(setting.low), static_cast<int>(setting.high));
}

}  // namespace

void CVexo_TestAppDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WORK_SPEED, m_nWorkSpeed);
  DDV_Setting(pDX, m_nWorkSpeed, drive_settings::kWorkSpeed);
  DDX_Text(pDX, IDC_ACCELERATION, m_nAcceleration);
  DDV_Setting(pDX, m_nAcceleration, drive_settings::kAcceleration);
  DDX_Text(pDX, IDC_DECELERATION, m_nDeceleration);
  DDV_Setting(pDX, m_nDeceleration, drive_settings::kDeceleration);
  DDX_Text(pDX, IDC_TARGET_POSITION, m_nTargetPosition);
  DDX_Text(pDX, IDC_TARGET_VELOCITY, m_nTargetVelocity);
  DDV_Setting(pDX, m_nTargetVelocity, drive_settings::kTargetVelocity);
  DDX_Text(pDX, IDC_HOME_W_SPEED, m_nHomeWSpeed);
  DDV_Setting(pDX, m_nHomeWSpeed, drive_settings::kHomeSwitchSpeed);
  DDX_Text(pDX, IDC_HOME_S_SPEED, m_nHomeSSpeed);
  DDV_Setting(pDX, m_nHomeSSpeed, drive_settings::kHomeZeroSpeed);
  DDX_Text(pDX, IDC_HOME_ACC_DEC, m_nHomeAccDec);
  DDV_Setting(pDX, m_nHomeAccDec, drive_settings::kHomeAcceleration);
}

BEGIN_MESSAGE_MAP(CVexo_TestAppDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_TIMER()
ON_BN_CLICKED(IDC_SERVO_ON, &CVexo_TestAppDlg::OnBnClickedServoOn)
ON_BN_CLICKED(IDC_READ_AXIS_CONFIG, &CVexo_TestAppDlg::OnBnClickedReadAxisConfig)
ON_BN_CLICKED(IDC_WRITE_AXIS_CONFIG, &CVexo_TestAppDlg::OnBnClickedWriteAxisConfig)
ON_BN_CLICKED(IDC_STOP, &CVexo_TestAppDlg::OnBnClickedStop)
ON_BN_CLICKED(IDC_RELATIVE_MOVE, &CVexo_TestAppDlg::OnBnClickedRelativeMove)
ON_BN_CLICKED(IDC_ABSOLUTE_MOVE, &CVexo_TestAppDlg::OnBnClickedAbsoluteMove)
ON_BN_CLICKED(IDC_VELOCITY_MOVE, &CVexo_TestAppDlg::OnBnClickedVelocityMove)
ON_BN_CLICKED(IDC_E_STOP, &CVexo_TestAppDlg::OnBnClickedEStop)
ON_BN_CLICKED(IDC_HOME_MOVE, &CVexo_TestAppDlg::OnBnClickedHomeMove)
ON_CBN_SELENDOK(IDC_HOME_METHOD, &CVexo_TestAppDlg::OnCbnSelendokHomeMethod)
ON_BN_CLICKED(IDC_READ_HOME_CONFIG, &CVexo_TestAppDlg::OnBnClickedReadHomeConfig)
ON_BN_CLICKED(IDC_WRITE_HOME_CONFIG, &CVexo_TestAppDlg::OnBnClickedWriteHomeConfig)
ON_CBN_SELENDOK(IDC_AXIS_LIST, &CVexo_TestAppDlg::OnCbnSelendokAxis)
END_MESSAGE_MAP()

BOOL CVexo_TestAppDlg::OnInitDialog() {
  // Fills the home-method list from the template's initialisation data and shows the members.
  CDialogEx::OnInitDialog();

  static_assert((IDM_ABOUTBOX & 0xFFF0) == IDM_ABOUTBOX,
                "system commands keep their low bits free");
  CMenu* pSysMenu = GetSystemMenu(FALSE);
  if (pSysMenu != nullptr) {
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  FillAxisList(static_cast<CComboBox*>(GetDlgItem(IDC_AXIS_LIST)));
  NameControlsForAccessibility();
  return TRUE;
}

void CVexo_TestAppDlg::FillAxisList(CComboBox* pList) {
  uint8_t AxisList[sdk::kAxisListCapacity] = {};
  int32_t nErrCode = 0;
  int32_t nSdkAxisCount =
      ecmGn_GetAxisList(sdk::kNetwork, AxisList, sdk::kAxisListCapacity, &nErrCode);
  // The list holds at most 64 numbers; a count beyond it would read past the list, and a negative
  // count stands for no axes.
  if (nSdkAxisCount > sdk::kAxisListCapacity) nSdkAxisCount = sdk::kAxisListCapacity;
  if (nSdkAxisCount < 0) nSdkAxisCount = 0;

  m_nDriveAxisCount = m_Drive.GetAxisCount();
  m_nAxisCount = nSdkAxisCount + m_nDriveAxisCount;

  CString sOrgDispText;
  pList->GetWindowText(sOrgDispText);
  pList->ResetContent();
  const int nPrevious = std::atoi(sOrgDispText);

  // The list sorts its items, so an item is found again by its text once all are added.
  CString sRemembered;
  bool bRemembered = false;
  CString sItem;
  for (int32_t i = 0; i < nSdkAxisCount; ++i) {
    sItem.Format("%02d", static_cast<int>(AxisList[i]));
    pList->AddString(sItem);
    if (AxisList[i] == nPrevious) {
      sRemembered = sItem;
      bRemembered = true;
    }
  }
  for (int32_t i = nSdkAxisCount; i < m_nAxisCount; ++i) {
    sItem.Format("%02d", i + 1);
    pList->AddString(sItem);
    if (i + 1 == nPrevious) {
      sRemembered = sItem;
      bRemembered = true;
    }
  }

  if (bRemembered) {
    pList->SetCurSel(pList->FindStringExact(-1, sRemembered));
  } else if (m_nAxisCount > 0) {
    pList->SetCurSel(0);
  } else {
    pList->SetWindowText(sOrgDispText);
  }
}

int32_t CVexo_TestAppDlg::GetSelectedAxis() {
  CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(IDC_AXIS_LIST));
  const int nIndex = pList->GetCurSel();
  if (nIndex == CB_ERR) return kNoAxisSelected;
  char szTemp[128] = {};
  if (pList->GetLBTextLen(nIndex) >= static_cast<int>(sizeof(szTemp))) return kNoAxisSelected;
  pList->GetLBText(nIndex, szTemp);
  return std::atoi(szTemp);
}

AxisTarget CVexo_TestAppDlg::ResolveAxis(int32_t n) const {
  return ::ResolveAxis(n, m_nAxisCount, m_nDriveAxisCount);
}

void CVexo_TestAppDlg::AlStateText(int32_t nAlState, char* buffer, uint32_t length) {
  FormatAlState(nAlState, buffer, length);
}

void CVexo_TestAppDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
  } else {
    CDialogEx::OnSysCommand(nID, lParam);
  }
}

// Draws the icon while the window is minimised. Where a window manager draws minimised windows
// itself (Linux) the window never reports itself minimised here, and the base class paints.
void CVexo_TestAppDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
  } else {
    CDialogEx::OnPaint();
  }
}

HCURSOR CVexo_TestAppDlg::OnQueryDragIcon() {
  return static_cast<HCURSOR>(m_hIcon);
}

// Names that assistive technology and black-box tests read. The framework would take each
// control's label or the text at its left; the two "Read" and two "Write" buttons need their group
// to tell them apart, so every control is named here once. The settings' edits carry the names the
// drive's settings table gives them, as the command-line tool does.
void CVexo_TestAppDlg::NameControlsForAccessibility() {
  using namespace drive_settings;
  struct AccessibleName {
    int id;
    const char* name;
  };
  static constexpr AccessibleName kNames[] = {
      {IDC_AXIS_LIST, "Axis"},
      {IDC_AXIS_AL_STATE, "Axis AL State"},
      {IDC_SERVO_ON, "Servo ON"},
      {IDC_MOTION_STATUS, "Motion Status"},
      {IDC_MOTION_FLAG_WORD, "Motion Flag Word"},
      {IDC_C_POSITION, "C-Position"},
      {IDC_F_POSITION, "F-Position"},
      {IDC_C_VELOCITY, "C-Velocity"},
      {IDC_F_VELOCITY, "F-Velocity"},
      {IDC_WORK_SPEED, kWorkSpeed.label},
      {IDC_ACCELERATION, kAcceleration.label},
      {IDC_DECELERATION, kDeceleration.label},
      {IDC_TARGET_VELOCITY, kTargetVelocity.label},
      {IDC_READ_AXIS_CONFIG, "Axis Config Read"},
      {IDC_WRITE_AXIS_CONFIG, "Axis Config Write"},
      {IDC_HOME_METHOD, kHomeMethod.label},
      {IDC_HOME_W_SPEED, kHomeSwitchSpeed.label},
      {IDC_HOME_S_SPEED, kHomeZeroSpeed.label},
      {IDC_HOME_ACC_DEC, kHomeAcceleration.label},
      {IDC_READ_HOME_CONFIG, "Home Config Read"},
      {IDC_WRITE_HOME_CONFIG, "Home Config Write"},
      {IDC_TARGET_POSITION, "Target Position"},
      {IDC_RELATIVE_MOVE, "Relative Move"},
      {IDC_ABSOLUTE_MOVE, "Absolute Move"},
      {IDC_STOP, "Stop"},
      {IDC_VELOCITY_MOVE, "Velocity Move"},
      {IDC_E_STOP, "E-Stop"},
      {IDC_HOME_MOVE, "Home Move"},
  };
  for (const AccessibleName& entry : kNames) {
    if (CWnd* pControl = GetDlgItem(entry.id)) pControl->SetAccessibleName(entry.name);
  }
}
