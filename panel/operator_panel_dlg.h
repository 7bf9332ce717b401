// The program's main window: the operator panel as it always was (CVexo_TestAppDlg, unchanged),
// plus the windows that its system menu opens beside it, under the About entry: "Drive
// Diagnosis..." and "Scope...". Each is opened once and brought to the front when picked again;
// both follow the axis chosen in the panel's axis list, and both close before the panel does.
// Both read the drive's image through the one image acquisition, which samples from the panel's
// opening on; its owner stops it before the network closes.
#pragma once

#include <memory>

#include "drive/image_acquisition.h"
#include "panel/diagnosis_window.h"
#include "panel/drive_history.h"
#include "panel/drive_history_recorder.h"
#include "panel/scope_window.h"
#include "panel/vexo_testappdlg.h"

class COperatorPanelDlg : public CVexo_TestAppDlg {
 public:
  // The acquisition is the caller's when given (it stops it before the network closes, whatever
  // ends the program); otherwise the panel keeps one of its own, stopped when the panel goes.
  explicit COperatorPanelDlg(CWnd* pParent = nullptr,
                             drive::ImageAcquisition* pAcquisition = nullptr);
  ~COperatorPanelDlg() override;

  // The windows, for tests and robots; null until first opened.
  CDiagnosisWindow* DiagnosisWindow() const { return m_pDiagnosis.get(); }
  CScopeWindow* ScopeWindow() const { return m_pScope.get(); }
  const DriveHistory& History() const { return m_History; }
  drive::ImageAcquisition& Acquisition() { return *m_pAcquisition; }

  // The history's timer, beside CVexo_TestAppDlg's refresh timer (id 0): its ticks never reach
  // CVexo_TestAppDlg::OnTimer. Each asks the drive slave's AL state for the acquisition and records
  // the edges the acquisition found, with one SDO read of 0x603F for each rising one
  // (DriveHistoryRecorder): the controller library's calls stay on this thread.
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

  std::unique_ptr<drive::ImageAcquisition> m_pOwnAcquisition;
  drive::ImageAcquisition* m_pAcquisition;
  DriveHistory m_History;
  std::unique_ptr<DriveHistoryRecorder> m_pRecorder;
  std::unique_ptr<CDiagnosisWindow> m_pDiagnosis;
  std::unique_ptr<CScopeWindow> m_pScope;
};
