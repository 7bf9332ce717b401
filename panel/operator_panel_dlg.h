// The program's main window: the operator panel as it always was (CVexo_TestAppDlg, unchanged),
// plus the windows that its system menu opens beside it, under the About entry: "Drive
// Diagnosis..." and "Scope...". Each is opened once and brought to the front when picked again;
// both follow the axis chosen in the panel's axis list, and both close before the panel does.
#pragma once

#include <memory>

#include "panel/diagnosis_window.h"
#include "panel/drive_history.h"
#include "panel/drive_history_recorder.h"
#include "panel/scope_window.h"
#include "panel/vexo_testappdlg.h"

class COperatorPanelDlg : public CVexo_TestAppDlg {
 public:
  explicit COperatorPanelDlg(CWnd* pParent = nullptr);
  ~COperatorPanelDlg() override;

  // The windows, for tests and robots; null until first opened.
  CDiagnosisWindow* DiagnosisWindow() const { return m_pDiagnosis.get(); }
  CScopeWindow* ScopeWindow() const { return m_pScope.get(); }
  const DriveHistory& History() const { return m_History; }

  // The history's own sampling timer, beside CVexo_TestAppDlg's refresh timer (id 0): its ticks
  // never reach CVexo_TestAppDlg::OnTimer, and a sample calls nothing of the controller library
  // but one SDO read of 0x603F when a fault or warning rises (DriveHistoryRecorder), so the
  // panel's refresh and handlers make exactly their calls.
  static constexpr UINT_PTR kHistoryTimer = 0x4859;
  static constexpr UINT kHistoryMillis = 50;

 protected:
  BOOL OnInitDialog() override;
  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnCbnSelendokAxis();
  void OnTimer(UINT_PTR nIDEvent);

  // The axis chosen in the panel's list, by the panel's own addressing rule.
  AxisTarget ChosenAxis();

  DECLARE_MESSAGE_MAP()

 private:
  void OpenDiagnosis();
  void OpenScope();

  DriveHistory m_History;
  std::unique_ptr<DriveHistoryRecorder> m_pRecorder;
  std::unique_ptr<CDiagnosisWindow> m_pDiagnosis;
  std::unique_ptr<CScopeWindow> m_pScope;
};
