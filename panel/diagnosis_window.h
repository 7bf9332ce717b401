// The Drive Diagnosis window, opened beside the panel from its system menu: what the chosen axis's
// drive reports about its state and faults.
#pragma once

#include "drive/six_axis_drive.h"
#include "panel/axis_addressing.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CDiagnosisWindow : public CDialogEx {
 public:
  explicit CDiagnosisWindow(SixAxisDrive& drive);

  enum { IDD = IDD_DIAGNOSIS };

  // The axis chosen in the panel's list, now and whenever it changes.
  void FollowAxis(const AxisTarget& axis);
  const AxisTarget& FollowedAxis() const { return m_Axis; }

 protected:
  BOOL OnInitDialog() override;

  SixAxisDrive& m_Drive;
  AxisTarget m_Axis{AxisKind::kNone, 0, 0};

  DECLARE_MESSAGE_MAP()
};
