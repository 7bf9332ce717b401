/*
 * Adds sampling, history recording and two system-menu windows to CVexo_TestAppDlg, whose own
 * handlers still get the commands and timers not claimed here. OnInitDialog starts the acquisition
 * and then makes the recorder that reads it; from then on the history timer checks the link and
 * drains new events into the history. Each window object is made on first opening and may outlive
 * its window, so a null handle means that it has to be created again. OpenDiagnosis dereferences
 * the recorder and therefore must not run before OnInitDialog has made it.
 */
#include "panel/operator_panel_dlg.h"

// The last initializer reads m_pOwnAcquisition, so that member must stay declared before
// m_pAcquisition.
COperatorPanelDlg::COperatorPanelDlg(CWnd* pParent, drive::ImageAcquisition* pAcquisition)
    : CVexo_TestAppDlg(pParent),
      m_pOwnAcquisition(pAcquisition == nullptr ? std::make_unique<drive::ImageAcquisition>()
                                                : nullptr),
      m_pAcquisition(pAcquisition != nullptr ? pAcquisition : m_pOwnAcquisition.get()) {}

// The windows hold the drive by reference: they go before the panel's members do, and the
// acquisition stops before them all.
COperatorPanelDlg::~COperatorPanelDlg() {
  m_pAcquisition->Stop();
  m_pScope.reset();
  m_pDiagnosis.reset();
  // Released after the diagnosis window, which was constructed with a reference to it.
  m_pRecorder.reset();
}

BEGIN_MESSAGE_MAP(COperatorPanelDlg, CVexo_TestAppDlg)
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_CBN_SELENDOK(IDC_AXIS_LIST, &COperatorPanelDlg::OnCbnSelendokAxis)
END_MESSAGE_MAP()

BOOL COperatorPanelDlg::OnInitDialog() {
  const BOOL bFocus = CVexo_TestAppDlg::OnInitDialog();

  // OnSysCommand clears the low four bits before comparing: an id such as 0x0025 would become
  // 0x0020 and never match its case.
  static_assert((IDM_DIAGNOSIS & 0xFFF0) == IDM_DIAGNOSIS && (IDM_SCOPE & 0xFFF0) == IDM_SCOPE,
                "system commands keep their low bits free");
  if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
    for (const auto& [nCommand, nText] :
         {std::pair{IDM_DIAGNOSIS, IDS_DIAGNOSIS}, std::pair{IDM_SCOPE, IDS_SCOPE}}) {
      CString strEntry;
      strEntry.LoadString(static_cast<UINT>(nText));
      // A string resource that fails to load leaves the text empty, and no blank entry is added.
      if (!strEntry.IsEmpty()) pSysMenu->AppendMenu(MF_STRING, nCommand, strEntry);
    }
  }
  // The sampling and the history run from here on, whether or not a window shows them.
  m_pAcquisition->Start(m_Drive);
  m_pRecorder = std::make_unique<DriveHistoryRecorder>(m_Drive, *m_pAcquisition, m_History);
  m_pRecorder->Drain();
  SetTimer(kHistoryTimer, kHistoryMillis);
  return bFocus;
}

void COperatorPanelDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHistoryTimer) {
    m_pAcquisition->CheckLink();
    if (m_pRecorder) m_pRecorder->Drain();
    return;
  }
  CVexo_TestAppDlg::OnTimer(nIDEvent);
}

void COperatorPanelDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  switch (nID & 0xFFF0) {
    case IDM_DIAGNOSIS:
      OpenDiagnosis();
      break;
    case IDM_SCOPE:
      OpenScope();
      break;
    default:
      CVexo_TestAppDlg::OnSysCommand(nID, lParam);
      break;
  }
}

void COperatorPanelDlg::OnCbnSelendokAxis() {
  CVexo_TestAppDlg::OnCbnSelendokAxis();
  const AxisTarget axis = ChosenAxis();
  if (m_pDiagnosis && m_pDiagnosis->GetSafeHwnd() != nullptr) m_pDiagnosis->FollowAxis(axis);
  if (m_pScope && m_pScope->GetSafeHwnd() != nullptr) m_pScope->FollowAxis(axis);
}

AxisTarget COperatorPanelDlg::ChosenAxis() {
  return ResolveAxis(GetSelectedAxis());
}

void COperatorPanelDlg::OpenDiagnosis() {
  if (m_pDiagnosis && m_pDiagnosis->GetSafeHwnd() != nullptr) {
    m_pDiagnosis->BringWindowToTop();
    return;
  }
  if (!m_pDiagnosis)
    m_pDiagnosis = std::make_unique<CDiagnosisWindow>(m_Drive, m_History, *m_pRecorder);
  // Axis changes are not passed on while the window is closed, so a reopened one is given the
  // current choice here.
  if (m_pDiagnosis->Create(IDD_DIAGNOSIS, this)) m_pDiagnosis->FollowAxis(ChosenAxis());
}

void COperatorPanelDlg::OpenScope() {
  if (m_pScope && m_pScope->GetSafeHwnd() != nullptr) {
    m_pScope->BringWindowToTop();
    return;
  }
  if (!m_pScope) m_pScope = std::make_unique<CScopeWindow>(*m_pAcquisition);
  if (m_pScope->Create(IDD_SCOPE, this)) m_pScope->FollowAxis(ChosenAxis());
}
