// The operator panel: the program's main dialog. The operator picks an axis in the axis list,
// watches it in the status fields (refreshed every 100 ms once the servo check box has been used)
// and commands it with the buttons. A drive axis is driven through SixAxisDrive; an SDK axis only
// through the SDK's own servo call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drive/six_axis_drive.h"
#include "panel/axis_addressing.h"
#include "panel/refresh_failure_filter.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CVexo_TestAppDlg : public CDialogEx {
 public:
  explicit CVexo_TestAppDlg(CWnd* pParent = nullptr);

  enum { IDD = IDD_VEXO_TESTAPP_DIALOG };

  // Writes the text of an AL state value ("OP", "SafeOP(Error)", ...) zero-terminated into
  // buffer, cut to length - 1 characters when it does not fit.
  static void AlStateText(int32_t nAlState, char* buffer, uint32_t length);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  HICON m_hIcon;
  SixAxisDrive m_Drive;
  int32_t m_nAxisCount;
  int32_t m_nDriveAxisCount;
  int32_t m_nHomeMethod;
  int32_t m_nWorkSpeed;
  int32_t m_nAcceleration;
  int32_t m_nDeceleration;
  int32_t m_nTargetPosition;
  int32_t m_nTargetVelocity;
  int32_t m_nHomeWSpeed;
  int32_t m_nHomeSSpeed;
  int32_t m_nHomeAccDec;
  // True while one of the refresh's own failure boxes is open: ticks that the box's modal loop
  // dispatches meanwhile are held back, so a read that keeps failing cannot stack boxes.
  bool m_bRefreshBoxOpen;
  // Which of the refresh's read failures have been shown already (see RefreshFailureFilter).
  RefreshFailureFilter m_RefreshFailures;

  void FillAxisList(CComboBox* pList);
  // The panel axis number of the selected item of the axis list, or kNoAxisSelected.
  int32_t GetSelectedAxis();
  // The addressing rule applied to panel axis number n with the counts FillAxisList found.
  AxisTarget ResolveAxis(int32_t n) const;

  // A failure of the refresh's read nRead for `axis`: shown in field nField's tool tip, and in a
  // box (holding further ticks back while it is open) unless the same failure was boxed last.
  void ShowRefreshFailure(std::size_t nRead, const AxisTarget& axis, int nField,
                          const CString& text, int32_t ErrCode);
  void NameControlsForAccessibility();

  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnTimer(UINT_PTR nIDEvent);
  void OnBnClickedServoOn();
  void OnBnClickedReadAxisConfig();
  void OnBnClickedWriteAxisConfig();
  void OnBnClickedStop();
  void OnBnClickedRelativeMove();
  void OnBnClickedAbsoluteMove();
  void OnBnClickedVelocityMove();
  void OnBnClickedEStop();
  void OnBnClickedHomeMove();
  void OnCbnSelendokHomeMethod();
  void OnBnClickedReadHomeConfig();
  void OnBnClickedWriteHomeConfig();
  void OnCbnSelendokAxis();

  DECLARE_MESSAGE_MAP()
};
