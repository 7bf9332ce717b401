// The status refresh: every 100 ms, once the servo check box has started the timer, the fields of
// the selected axis are read afresh.
#include "cia402/cia402.h"
#include "panel/drive_call.h"
#include "panel/status_word_text.h"
#include "panel/vexo_testappdlg.h"
#include "sdk/ecat_sdk.h"

using panel_detail::DriveFailureText;

void CVexo_TestAppDlg::OnTimer(UINT_PTR nIDEvent) {
  // A tick that a modal loop dispatches while one of the refresh's own boxes is open is held back;
  // the next tick after the box has closed reads everything again.
  if (m_bRefreshBoxOpen) {
    CDialogEx::OnTimer(nIDEvent);
    return;
  }

  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  // Nothing selected, or a drive index beyond the present drive: nothing to show.
  if (axis.kind == AxisKind::kNone || axis.kind == AxisKind::kInvalidDrive) {
    CDialogEx::OnTimer(nIDEvent);
    return;
  }

  CString sTemp;
  int32_t ErrCode = 0;
  char szTemp[50];

  const int32_t nSlaveIndex = axis.kind == AxisKind::kDrive
                                  ? static_cast<int32_t>(m_Drive.GetSlaveIndex())
                                  : ecmGn_AxisToSlaveIndex(0, axis.n, nullptr);
  if (nSlaveIndex < 0) {
    SetDlgItemText(IDC_AXIS_AL_STATE, "Invalid Axis");
  } else {
    AlStateText(ecSlv_GetAlState_A(0, nSlaveIndex, nullptr), szTemp, sizeof(szTemp));
    SetDlgItemText(IDC_AXIS_AL_STATE, szTemp);
  }

  if (axis.kind == AxisKind::kDrive) {
    const int32_t d = axis.d;
    // A failed read leaves its value at 0 rather than at an earlier read's value, which could be
    // another quantity; the field is rewritten after the failure has been shown.
    uint16_t MotFlag = 0;
    if (m_Drive.StGetMotFlag(d, &MotFlag, &ErrCode) == 0) {
      ShowRefreshFailure(DriveFailureText("StGetMotFlag", ErrCode));
    }
    sTemp.Format("0x%04X", static_cast<unsigned>(MotFlag));
    SetDlgItemText(IDC_MOTION_FLAG_WORD, sTemp);
    if (CWnd* pFlagWord = GetDlgItem(IDC_MOTION_FLAG_WORD)) {
      pFlagWord->SetToolTipText(DescribeStatusWord(MotFlag).c_str());
    }
    // The servo box follows bit 2, operation enabled.
    CheckDlgButton(IDC_SERVO_ON,
                   (MotFlag & cia402::sw::kOperationEnabled) != 0 ? BST_CHECKED : BST_UNCHECKED);

    struct PositionOrVelocityRead {
      const char* operation;
      int32_t selector;
      int control;
      bool velocity;
    };
    static constexpr PositionOrVelocityRead kReads[] = {
        {"StGetPosition", 0, IDC_C_POSITION, false},
        {"StGetPosition", 1, IDC_F_POSITION, false},
        {"StGetCurSpeed", 0, IDC_C_VELOCITY, true},
        {"StGetCurSpeed", 1, IDC_F_VELOCITY, true},
    };
    for (const PositionOrVelocityRead& read : kReads) {
      int32_t nTemp = 0;
      const int32_t ok = read.velocity ? m_Drive.StGetCurSpeed(d, read.selector, &nTemp, &ErrCode)
                                       : m_Drive.StGetPosition(d, read.selector, &nTemp, &ErrCode);
      if (ok == 0) ShowRefreshFailure(DriveFailureText(read.operation, ErrCode));
      sTemp.Format("%d", static_cast<int>(nTemp));
      SetDlgItemText(read.control, sTemp);
    }
  }

  CDialogEx::OnTimer(nIDEvent);
}

void CVexo_TestAppDlg::ShowRefreshFailure(const CString& text) {
  const bool bWasOpen = m_bRefreshBoxOpen;
  m_bRefreshBoxOpen = true;
  AfxMessageBox(text, MB_OK, 0);
  m_bRefreshBoxOpen = bWasOpen;
}
