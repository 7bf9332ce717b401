#include "panel/diagnosis_window.h"

#include <string>

#include "cia402/cia402.h"
#include "cia402/error_codes.h"
#include "drive/al_state_text.h"
#include "drive/status_word_text.h"
#include "platform/afx/file_dialog.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

namespace {

// What a read-only field shows for what does not apply to the axis.
constexpr const char* kNotApplicable = "-";

}  // namespace

CDiagnosisWindow::CDiagnosisWindow(SixAxisDrive& drive, DriveHistory& history,
                                   DriveHistoryRecorder& recorder)
    : CDialogEx(IDD_DIAGNOSIS),
      m_Drive(drive),
      m_History(history),
      m_Recorder(recorder),
      m_FaultReset(drive) {}

BEGIN_MESSAGE_MAP(CDiagnosisWindow, CDialogEx)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_DIAG_FAULT_RESET, &CDiagnosisWindow::OnBnClickedFaultReset)
ON_BN_CLICKED(IDC_DIAG_SAVE, &CDiagnosisWindow::OnBnClickedSave)
END_MESSAGE_MAP()

BOOL CDiagnosisWindow::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // Their labels stand above them, not at their left, where a control's name is taken from.
  GetDlgItem(IDC_DIAG_STATUS_BITS)->SetAccessibleName("Status bits");
  GetDlgItem(IDC_DIAG_HISTORY)->SetAccessibleName("History");
  SetTimer(kRefreshTimer, kRefreshMillis);
  return TRUE;
}

// A field is written only when what it says changes: each write of a multi-line edit scrolls it
// back to its caret on Windows and repaints it, ten times a second, under the operator's eyes.
void CDiagnosisWindow::SetFieldText(int nID, const char* szText) {
  CWnd* pField = GetDlgItem(nID);
  if (pField == nullptr) return;
  CString sShown;
  pField->GetWindowText(sShown);
  if (sShown != szText) pField->SetWindowText(szText);
}

void CDiagnosisWindow::FollowAxis(const AxisTarget& axis) {
  m_Axis = axis;
  m_LastStatus.reset();
  if (GetSafeHwnd() != nullptr) Refresh(true);
}

void CDiagnosisWindow::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kRefreshTimer) {
    if (m_FaultReset.Running()) m_FaultReset.Step();
    Refresh(false);
  }
  CDialogEx::OnTimer(nIDEvent);
}

void CDiagnosisWindow::Refresh(bool bReadCode) {
  CString sAxis;
  switch (m_Axis.kind) {
    case AxisKind::kDrive:
      sAxis.Format("drive axis %d", static_cast<int>(m_Axis.d));
      SetFieldText(IDC_DIAG_NOTE, "");
      ShowDriveAxis(m_Axis.d, bReadCode);
      break;
    case AxisKind::kSdk:
      sAxis.Format("SDK axis %d", static_cast<int>(m_Axis.n));
      ShowSdkAxis(m_Axis.n);
      break;
    case AxisKind::kInvalidDrive:
      sAxis.Format("axis %02d: no such drive axis", static_cast<int>(m_Axis.n));
      ClearDriveFields("The chosen item addresses no axis of the drive (it has axes 1-6).");
      SetFieldText(IDC_DIAG_AL_STATE, kNotApplicable);
      SetFieldText(IDC_DIAG_AL_STATUS, kNotApplicable);
      break;
    case AxisKind::kNone:
      sAxis = "none chosen";
      ClearDriveFields("Choose an axis in the panel's axis list.");
      SetFieldText(IDC_DIAG_AL_STATE, kNotApplicable);
      SetFieldText(IDC_DIAG_AL_STATUS, kNotApplicable);
      break;
  }
  // The caption stays "Drive Diagnosis" (what robots find the window by); the axis field says
  // which.
  SetFieldText(IDC_DIAG_AXIS, sAxis);
  ShowResetState();
  ShowHistory();
}

void CDiagnosisWindow::ShowDriveAxis(int32_t nAxis, bool bReadCode) {
  ShowAlState(m_Drive.GetAxisCount() > 0 ? static_cast<int32_t>(m_Drive.GetSlaveIndex()) : -1);
  const std::optional<uint16_t> status = m_Recorder.StatusWord(nAxis);
  if (!status) {
    ClearDriveFields("");
    SetFieldText(
        IDC_DIAG_NOTE,
        ("No input process data of the drive: " + m_Recorder.WhyNoStatusWord() + ".").c_str());
    m_LastStatus.reset();
    return;
  }
  CString sTemp;
  sTemp.Format("0x%04X", static_cast<unsigned>(*status));
  SetFieldText(IDC_DIAG_STATUS_WORD, sTemp);
  SetFieldText(IDC_DIAG_POWER_STATE, PowerStateOfStatusWord(*status).c_str());
  std::string bits;
  for (int bit = 0; bit < 16; ++bit) {
    const bool lit = (*status & (1u << bit)) != 0;
    char line[32];
    std::snprintf(line, sizeof(line), "%s bit %2d: ", lit ? "[on] " : "[off]", bit);
    bits += line;
    bits += StatusWordBitName(bit);
    if (bit != 15) bits += "\r\n";
  }
  SetFieldText(IDC_DIAG_STATUS_BITS, bits.c_str());

  // A rising fault or warning edge is the history's: its recorder read 0x603F once for it, and
  // the window shows that code rather than reading it again.
  const uint64_t nEdges = m_Recorder.RisingEdges(nAxis);
  if (bReadCode || !m_LastStatus) {
    ShowErrorCode(nAxis);
  } else if (nEdges != m_nShownEdges) {
    ShowRisenCode(nAxis);
  }
  m_nShownEdges = nEdges;
  m_LastStatus = status;
}

void CDiagnosisWindow::ShowRisenCode(int32_t nAxis) {
  const std::optional<uint16_t> code = m_Recorder.RisenCode(nAxis);
  if (!code) {
    SetFieldText(IDC_DIAG_ERROR_CODE, kNotApplicable);
    SetFieldText(IDC_DIAG_ERROR_TEXT, "0x603F could not be read at the edge");
    return;
  }
  SetFieldText(IDC_DIAG_ERROR_CODE, cia402::ErrorCodeHex(*code).c_str());
  SetFieldText(IDC_DIAG_ERROR_TEXT, cia402::ErrorCodeWords(*code).c_str());
}

void CDiagnosisWindow::ShowErrorCode(int32_t nAxis) {
  uint16_t code = 0;
  int32_t ErrCode = 0;
  if (m_Drive.GetErrorCode(nAxis, &code, &ErrCode) == 0) {
    CString sTemp;
    sTemp.Format("0x603F could not be read (ec = %d)", static_cast<int>(ErrCode));
    SetFieldText(IDC_DIAG_ERROR_CODE, kNotApplicable);
    SetFieldText(IDC_DIAG_ERROR_TEXT, sTemp);
    return;
  }
  SetFieldText(IDC_DIAG_ERROR_CODE, cia402::ErrorCodeHex(code).c_str());
  SetFieldText(IDC_DIAG_ERROR_TEXT, cia402::ErrorCodeWords(code).c_str());
}

void CDiagnosisWindow::ShowSdkAxis(int32_t nAxis) {
  // What the SDK reports of one of its own axes: its slave and that slave's AL state.
  const int32_t nSlave = ecmGn_AxisToSlaveIndex(sdk::kNetwork, nAxis, nullptr);
  ShowAlState(nSlave);
  CString sNote;
  if (nSlave < 0) {
    sNote.Format("SDK axis %d: the SDK reports no slave for it. ", static_cast<int>(nAxis));
  } else {
    sNote.Format("SDK axis %d on slave %d, as the SDK reports it. ", static_cast<int>(nAxis),
                 static_cast<int>(nSlave));
  }
  ClearDriveFields("");
  SetFieldText(IDC_DIAG_NOTE, sNote +
                                  "Power state, status word, error code and Fault Reset "
                                  "are a drive axis's (1-6 of the six-axis drive).");
  m_LastStatus.reset();
}

void CDiagnosisWindow::ShowAlState(int32_t nSlave) {
  if (nSlave < 0) {
    SetFieldText(IDC_DIAG_AL_STATE, "no slave");
    SetFieldText(IDC_DIAG_AL_STATUS, kNotApplicable);
    return;
  }
  const int32_t nAlState = ecSlv_GetAlState_A(sdk::kNetwork, nSlave, nullptr);
  char szTemp[50];
  FormatAlState(nAlState, szTemp, sizeof(szTemp));
  CString sState;
  sState.Format("%s (slave %d)", szTemp, static_cast<int>(nSlave));
  SetFieldText(IDC_DIAG_AL_STATE, sState);
  // The controller library's calls that this program makes carry the AL state and its error flag;
  // the AL status code register (0x0134) is not among them, so the window says what it knows.
  SetFieldText(IDC_DIAG_AL_STATUS,
               (nAlState & 0x10) != 0 ? "error flag set; code (0x0134) not read" : "no error flag");
}

void CDiagnosisWindow::ClearDriveFields(const char* szWhy) {
  for (const int id :
       {IDC_DIAG_POWER_STATE, IDC_DIAG_STATUS_WORD, IDC_DIAG_ERROR_CODE, IDC_DIAG_ERROR_TEXT}) {
    SetFieldText(id, kNotApplicable);
  }
  SetFieldText(IDC_DIAG_STATUS_BITS, "");
  if (szWhy[0] != '\0') SetFieldText(IDC_DIAG_NOTE, szWhy);
}

void CDiagnosisWindow::ShowResetState() {
  CWnd* pButton = GetDlgItem(IDC_DIAG_FAULT_RESET);
  const auto enable = [pButton](bool bOn) {
    if (pButton != nullptr) pButton->EnableWindow(bOn ? TRUE : FALSE);
  };
  if (m_FaultReset.Running()) {
    enable(false);
    SetFieldText(IDC_DIAG_RESET_OUTCOME, m_FaultReset.Progress().c_str());
    return;
  }
  if (m_Axis.kind != AxisKind::kDrive) {
    enable(false);
    SetFieldText(IDC_DIAG_RESET_OUTCOME,
                 "Fault Reset is for a drive axis (1-6): it makes an edge of the drive's "
                 "control-word bit 7, which an SDK axis does not have here.");
    return;
  }
  if (!m_LastStatus) {
    enable(false);
    SetFieldText(IDC_DIAG_RESET_OUTCOME,
                 "Fault Reset needs the axis's status word, which the drive does not give.");
    return;
  }
  // The button takes an axis in fault only; beside it stands why not, or the last reset's outcome
  // for as long as the axis stays in the state that reset ended in.
  const std::optional<std::string> refusal =
      FaultResetProcedure::RefusalFor(m_Axis.d, *m_LastStatus);
  enable(!refusal.has_value());
  const FaultResetProcedure::Outcome& outcome = m_FaultReset.Result();
  const bool bOutcomeHolds =
      m_FaultReset.CurrentPhase() == FaultResetProcedure::Phase::kDone &&
      m_FaultReset.Axis() == m_Axis.d && outcome.status_word.has_value() &&
      cia402::DecodePowerState(*outcome.status_word) == cia402::DecodePowerState(*m_LastStatus);
  if (bOutcomeHolds) {
    SetFieldText(IDC_DIAG_RESET_OUTCOME, outcome.text.c_str());
  } else {
    SetFieldText(IDC_DIAG_RESET_OUTCOME, refusal.value_or("").c_str());
  }
}

void CDiagnosisWindow::ShowHistory() {
  const uint64_t revision = m_History.Revision();
  if (revision != m_ShownRevision) {
    m_ShownRevision = revision;
    std::string lines;
    for (const HistoryEntry& entry : m_History.Entries()) {
      if (!lines.empty()) lines += "\r\n";
      lines += DescribeEntry(entry);
    }
    SetFieldText(IDC_DIAG_HISTORY, lines.c_str());
  }
  // The entries shown and the older ones dropped to keep the latest 1,000.
  const std::size_t nEntries = m_History.Entries().size();
  CString sCount;
  sCount.Format("%u %s, %llu older dropped", static_cast<unsigned>(nEntries),
                nEntries == 1 ? "entry" : "entries",
                static_cast<unsigned long long>(m_History.Dropped()));
  if (!m_SaveOutcome.IsEmpty()) sCount += "; " + m_SaveOutcome;
  SetFieldText(IDC_DIAG_HISTORY_DROPPED, sCount);
}

void CDiagnosisWindow::OnBnClickedFaultReset() {
  if (m_Axis.kind != AxisKind::kDrive || m_FaultReset.Running()) return;
  m_FaultReset.Start(m_Axis.d);
  ShowResetState();
}

void CDiagnosisWindow::PostNcDestroy() {
  m_FaultReset.RequestStop();
  CDialogEx::PostNcDestroy();
}

void CDiagnosisWindow::OnBnClickedSave() {
  CFileDialog dlg(FALSE, "csv", "drive_history.csv", OFN_OVERWRITEPROMPT,
                  "CSV files (*.csv)|*.csv||", this);
  if (dlg.DoModal() != IDOK) return;
  const std::string path = static_cast<const char*>(dlg.GetPathName());
  std::string reason;
  m_SaveOutcome = m_History.SaveCsv(path, reason) ? ("saved to " + path).c_str()
                                                  : ("not saved: " + reason).c_str();
  ShowHistory();
}
