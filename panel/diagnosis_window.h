// The Drive Diagnosis window, opened beside the panel from its system menu: what the chosen axis's
// drive reports about its state and faults, the history of faults, warnings and boxes since the
// panel opened, and the operator's Fault Reset. Everything it says is in standard controls (edits
// and statics), so screen readers and test robots read it as they read the panel's fields.
//
// What it reads, and how often (its own timer, every 100 ms while it is open): the chosen drive
// axis's status word from the input image, and the AL state of its slave (ecSlv_GetAlState_A).
// The status word comes from the image acquisition's latest sample. The error code 0x603F is read
// by SDO only when the window opens and when the chosen axis changes; at a rising fault or warning
// edge it shows the code the history's recorder read for that edge; never on every tick. The
// history is kept by the panel whether or not this window is open (DriveHistoryRecorder).
#pragma once

#include <cstdint>
#include <optional>

#include "drive/fault_reset_procedure.h"
#include "drive/six_axis_drive.h"
#include "panel/axis_addressing.h"
#include "panel/drive_history.h"
#include "panel/drive_history_recorder.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CDiagnosisWindow : public CDialogEx {
 public:
  CDiagnosisWindow(SixAxisDrive& drive, DriveHistory& history, DriveHistoryRecorder& recorder);

  enum { IDD = IDD_DIAGNOSIS };
  static constexpr UINT_PTR kRefreshTimer = 1;
  static constexpr UINT kRefreshMillis = 100;

  // The axis chosen in the panel's list, now and whenever it changes.
  void FollowAxis(const AxisTarget& axis);
  const AxisTarget& FollowedAxis() const { return m_Axis; }

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnBnClickedFaultReset();
  void OnBnClickedSave();
  // The window's closing is a stop request to a Fault Reset under way.
  void PostNcDestroy() override;

  // Shows the followed axis afresh; reads 0x603F by SDO when bReadCode (or when fault or warning
  // rose since the last refresh).
  void Refresh(bool bReadCode);
  void ShowDriveAxis(int32_t nAxis, bool bReadCode);
  void ShowSdkAxis(int32_t nAxis);
  void ShowAlState(int32_t nSlave);
  void ClearDriveFields(const char* szWhy);
  void ShowErrorCode(int32_t nAxis);
  void ShowRisenCode(int32_t nAxis);
  void ShowHistory();
  void ShowResetState();
  void SetFieldText(int nID, const char* szText);

  SixAxisDrive& m_Drive;
  DriveHistory& m_History;
  DriveHistoryRecorder& m_Recorder;
  FaultResetProcedure m_FaultReset;
  AxisTarget m_Axis{AxisKind::kNone, 0, 0};
  // The status word of the last refresh, and the recorder's count of rising edges then.
  std::optional<uint16_t> m_LastStatus;
  uint64_t m_nShownEdges = 0;
  uint64_t m_ShownRevision = UINT64_MAX;
  CString m_SaveOutcome;

  DECLARE_MESSAGE_MAP()
};
