// The command handlers: each works on the axis that the axis list shows when it runs. A drive axis
// gets its SixAxisDrive operations, each failure in its own box, and the handler goes on after it;
// an SDK axis gets only the data exchange, except for the servo check box.
#include <cstdlib>

#include "panel/drive_call.h"
#include "panel/vexo_testappdlg.h"
#include "sdk/ecat_sdk.h"

using panel_detail::CallDrive;
using panel_detail::DriveFailureText;
using panel_detail::IsDriveAxis;

namespace {

void ShowDriveFailure(const char* operation, int32_t ErrCode) {
  AfxMessageBox(DriveFailureText(operation, ErrCode), MB_OK, 0);
}

}  // namespace

void CVexo_TestAppDlg::OnBnClickedServoOn() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  CString ErrString;

  KillTimer(panel_detail::kRefreshTimerId);

  // The check box has already changed its state when the click arrives.
  const bool bOn = IsDlgButtonChecked(IDC_SERVO_ON) != BST_UNCHECKED;
  const char* const szFailure =
      bOn ? "SERVO-ON Fail! err_code = %d" : "SERVO-OFF Fail! err_code = %d";
  if (IsDriveAxis(axis)) {
    if (!CallDrive(axis, &ErrCode,
                   [&](int32_t d) { return m_Drive.SetSvon(d, bOn ? 1 : 0, &ErrCode); })) {
      ErrString.Format(szFailure, static_cast<int>(ErrCode));
      AfxMessageBox(ErrString, MB_OK, 0);
    }
  } else if (axis.kind == AxisKind::kSdk) {
    if (ecmSxCtl_SetSvon(0, axis.n, bOn ? 1 : 0, &ErrCode) == 0) {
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
    if (!CallDrive(axis, &ErrCode, [&](int32_t d) {
          return m_Drive.GetSpeedEnv(d, &m_nWorkSpeed, &m_nAcceleration, &m_nDeceleration,
                                     &ErrCode);
        })) {
      ShowDriveFailure("GetSpeedEnv", ErrCode);
    }
    if (!CallDrive(axis, &ErrCode, [&](int32_t d) {
          return m_Drive.GetTargetVelocity(d, &m_nTargetVelocity, &ErrCode);
        })) {
      ShowDriveFailure("GetTargetVelocity", ErrCode);
    }
  }
  UpdateData(FALSE);
}

void CVexo_TestAppDlg::OnBnClickedWriteAxisConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  UpdateData(TRUE);
  if (IsDriveAxis(axis)) {
    if (!CallDrive(axis, &ErrCode, [&](int32_t d) {
          return m_Drive.SetSpeedEnv(d, m_nWorkSpeed, m_nAcceleration, m_nDeceleration, &ErrCode);
        })) {
      ShowDriveFailure("SetSpeedEnv", ErrCode);
    }
    if (!CallDrive(axis, &ErrCode, [&](int32_t d) {
          return m_Drive.SetTargetVelocity(d, m_nTargetVelocity, &ErrCode);
        })) {
      ShowDriveFailure("SetTargetVelocity", ErrCode);
    }
  }
}

void CVexo_TestAppDlg::OnBnClickedStop() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis) &&
      !CallDrive(axis, &ErrCode, [&](int32_t d) { return m_Drive.Stop(d, &ErrCode); })) {
    ShowDriveFailure("Stop", ErrCode);
  }
}

void CVexo_TestAppDlg::OnBnClickedRelativeMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  UpdateData(TRUE);
  if (IsDriveAxis(axis) && !CallDrive(axis, &ErrCode, [&](int32_t d) {
        return m_Drive.MoveStart(d, m_nTargetPosition, &ErrCode);
      })) {
    ShowDriveFailure("MoveStart", ErrCode);
  }
}

void CVexo_TestAppDlg::OnBnClickedAbsoluteMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  UpdateData(TRUE);
  if (IsDriveAxis(axis) && !CallDrive(axis, &ErrCode, [&](int32_t d) {
        return m_Drive.MoveToStart(d, m_nTargetPosition, &ErrCode);
      })) {
    ShowDriveFailure("MoveToStart", ErrCode);
  }
}

void CVexo_TestAppDlg::OnBnClickedVelocityMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis) &&
      !CallDrive(axis, &ErrCode, [&](int32_t d) { return m_Drive.VMoveStart(d, &ErrCode); })) {
    ShowDriveFailure("VMoveStart", ErrCode);
  }
}

void CVexo_TestAppDlg::OnBnClickedEStop() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis) &&
      !CallDrive(axis, &ErrCode, [&](int32_t d) { return m_Drive.EmgStop(d, &ErrCode); })) {
    ShowDriveFailure("EmgStop", ErrCode);
  }
}

void CVexo_TestAppDlg::OnBnClickedHomeMove() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis) &&
      !CallDrive(axis, &ErrCode, [&](int32_t d) { return m_Drive.HomeMoveStart(d, &ErrCode); })) {
    ShowDriveFailure("HomeMoveStart", ErrCode);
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

  if (IsDriveAxis(axis) && !CallDrive(axis, &ErrCode, [&](int32_t d) {
        return m_Drive.SetHomeMode(d, m_nHomeMethod, &ErrCode);
      })) {
    ShowDriveFailure("SetHomeMode", ErrCode);
  }
}

void CVexo_TestAppDlg::OnBnClickedReadHomeConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  if (IsDriveAxis(axis) && !CallDrive(axis, &ErrCode, [&](int32_t d) {
        return m_Drive.GetHomeSpeedEnv(d, &m_nHomeWSpeed, &m_nHomeSSpeed, &m_nHomeAccDec, &ErrCode);
      })) {
    ShowDriveFailure("GetHomeSpeedEnv", ErrCode);
  }
  UpdateData(FALSE);
}

void CVexo_TestAppDlg::OnBnClickedWriteHomeConfig() {
  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  int32_t ErrCode = 0;
  UpdateData(TRUE);
  if (IsDriveAxis(axis) && !CallDrive(axis, &ErrCode, [&](int32_t d) {
        return m_Drive.SetHomeSpeedEnv(d, m_nHomeWSpeed, m_nHomeSSpeed, m_nHomeAccDec, &ErrCode);
      })) {
    ShowDriveFailure("SetHomeSpeedEnv", ErrCode);
  }
}

void CVexo_TestAppDlg::OnCbnSelendokAxis() {
  OnBnClickedReadAxisConfig();
  OnBnClickedReadHomeConfig();
}
