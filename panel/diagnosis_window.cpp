#include "panel/diagnosis_window.h"

CDiagnosisWindow::CDiagnosisWindow(SixAxisDrive& drive)
    : CDialogEx(IDD_DIAGNOSIS), m_Drive(drive) {}

BEGIN_MESSAGE_MAP(CDiagnosisWindow, CDialogEx)
END_MESSAGE_MAP()

BOOL CDiagnosisWindow::OnInitDialog() {
  return CDialogEx::OnInitDialog();
}

void CDiagnosisWindow::FollowAxis(const AxisTarget& axis) {
  m_Axis = axis;
}
