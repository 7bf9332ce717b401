// The Scope window, opened beside the panel from its system menu: feedback position and velocity
// of the drive's axes over time.
#pragma once

#include "drive/six_axis_drive.h"
#include "panel/axis_addressing.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CScopeWindow : public CDialogEx {
 public:
  explicit CScopeWindow(SixAxisDrive& drive);

  enum { IDD = IDD_SCOPE };

  // The axis chosen in the panel's list, now and whenever it changes.
  void FollowAxis(const AxisTarget& axis);

 protected:
  BOOL OnInitDialog() override;

  SixAxisDrive& m_Drive;

  DECLARE_MESSAGE_MAP()
};
