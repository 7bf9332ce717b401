// The command handlers: each works on the axis that the axis list shows when it runs. A drive axis
// gets its SixAxisDrive operations, each failure in its own box, and the handler goes on after it;
// an SDK axis gets only the data exchange, except for the servo check box. A handler that takes
// the edits first does nothing more when the exchange refuses one of them: the operator has just
// been asked for an integer, and the drive must not get the values from before the typing.
#include <cstdlib>

#include "panel/drive_call.h"
#include "panel/vexo_testappdlg.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

using panel_detail::CallDrive;
using panel_detail::IsDriveAxis;
using panel_detail::RunDriveOperation;

void CVexo_TestAppDlg::OnBnClickedServoOn() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  CString ErrString;

  KillTimer(panel_detail::kRefreshTimerId);

  // The check box has already changed its state when the click arrives.
  const bool bOn = IsDlgButtonChecked(IDC_SERVO_ON) != BST_UNCHECKED;
  const char* const szFailure = ServoFailureFormat(bOn);
  if (IsDriveAxis(axis)) {
    if (!CallDrive(axis, &ErrCode,
                   [&](int32_t d) { return m_Drive.SetSvon(d, bOn ? 1 : 0, &ErrCode); })) {
      ErrString.Format(szFailure, static_cast<int>(ErrCode));
      AfxMessageBox(ErrString, MB_OK, 0);
    }
  } else if (axis.kind == AxisKind::kSdk) {
    if (ecmSxCtl_SetSvon(sdk::kNetwork, axis.n, bOn ? 1 : 0, &ErrCode) == 0) {
      ecUtl_ShowError_A(GetSafeHwnd(), szFailure, ErrCode);
    }
  }

  // Every click starts the refresh, whatever the axis and whatever the outcome.
  SetTimer(panel_detail::kRefreshTimerId, panel_detail::kRefreshPeriodMs, nullptr);
}

void CVexo_TestAppDlg::OnBnClickedReadAxisConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(GetSpeedEnv), axis, &ErrCode, &m_nWorkSpeed,
                      &m_nAcceleration, &m_nDeceleration);
    RunDriveOperation(m_Drive, DRIVE_OPERATION(GetTargetVelocity), axis, &ErrCode,
                      &m_nTargetVelocity);
  }
  UpdateData(FALSE);
}

void CVexo_TestAppDlg::OnBnClickedWriteAxisConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (!UpdateData(TRUE)) return;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(SetSpeedEnv), axis, &ErrCode, m_nWorkSpeed,
                      m_nAcceleration, m_nDeceleration);
    RunDriveOperation(m_Drive, DRIVE_OPERATION(SetTargetVelocity), axis, &ErrCode,
                      m_nTargetVelocity);
  }
}

void CVexo_TestAppDlg::OnBnClickedStop() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis)) RunDriveOperation(m_Drive, DRIVE_OPERATION(Stop), axis, &ErrCode);
}

void CVexo_TestAppDlg::OnBnClickedRelativeMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (!UpdateData(TRUE)) return;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(MoveStart), axis, &ErrCode, m_nTargetPosition);
  }
}

void CVexo_TestAppDlg::OnBnClickedAbsoluteMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (!UpdateData(TRUE)) return;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(MoveToStart), axis, &ErrCode, m_nTargetPosition);
  }
}

void CVexo_TestAppDlg::OnBnClickedVelocityMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis)) RunDriveOperation(m_Drive, DRIVE_OPERATION(VMoveStart), axis, &ErrCode);
}

void CVexo_TestAppDlg::OnBnClickedEStop() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis)) RunDriveOperation(m_Drive, DRIVE_OPERATION(EmgStop), axis, &ErrCode);
}

void CVexo_TestAppDlg::OnBnClickedHomeMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(HomeMoveStart), axis, &ErrCode);
  }
}

void CVexo_TestAppDlg::OnCbnSelendokHomeMethod() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;

  CComboBox* pList = static_cast<CComboBox*>(GetDlgItem(IDC_HOME_METHOD));
  const int nIndex = pList->GetCurSel();
  // The notification comes with an item chosen; without one there is no method to take.
  if (nIndex == CB_ERR) return;
  char szTemp[128] = {};
  if (pList->GetLBTextLen(nIndex) >= static_cast<int>(sizeof(szTemp))) return;
  pList->GetLBText(nIndex, szTemp);
  m_nHomeMethod = std::atoi(szTemp);

  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(SetHomeMode), axis, &ErrCode, m_nHomeMethod);
  }
}

void CVexo_TestAppDlg::OnBnClickedReadHomeConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(GetHomeSpeedEnv), axis, &ErrCode, &m_nHomeWSpeed,
                      &m_nHomeSSpeed, &m_nHomeAccDec);
  }
  UpdateData(FALSE);
}

void CVexo_TestAppDlg::OnBnClickedWriteHomeConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (!UpdateData(TRUE)) return;
  if (IsDriveAxis(axis)) {
    RunDriveOperation(m_Drive, DRIVE_OPERATION(SetHomeSpeedEnv), axis, &ErrCode, m_nHomeWSpeed,
                      m_nHomeSSpeed, m_nHomeAccDec);
  }
}

void CVexo_TestAppDlg::OnCbnSelendokAxis() {
  OnBnClickedReadAxisConfig();
  OnBnClickedReadHomeConfig();
}
