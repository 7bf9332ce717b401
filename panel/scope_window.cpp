#include "panel/scope_window.h"

CScopeWindow::CScopeWindow(SixAxisDrive& drive) : CDialogEx(IDD_SCOPE), m_Drive(drive) {}

BEGIN_MESSAGE_MAP(CScopeWindow, CDialogEx)
END_MESSAGE_MAP()

BOOL CScopeWindow::OnInitDialog() {
  return CDialogEx::OnInitDialog();
}

void CScopeWindow::FollowAxis(const AxisTarget& axis) {
  if (axis.kind != AxisKind::kDrive || axis.d < 1 || axis.d > 6) return;
  CheckDlgButton(IDC_SCOPE_AXIS_1 + axis.d - 1, BST_CHECKED);
}
