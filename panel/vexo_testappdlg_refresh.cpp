// The status refresh: every 100 ms, once the servo check box has started the timer, the fields of
// the selected axis are read afresh.
#include "cia402/cia402.h"
#include "drive/status_word_text.h"
#include "panel/drive_call.h"
#include "panel/vexo_testappdlg.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

using panel_detail::CallDriveOperation;
using panel_detail::DriveFailureBoxText;
using panel_detail::DriveOperation;

namespace {

// One position or velocity read of the refresh: the operation, its selector and its field.
struct PositionOrVelocityRead {
  using Read = int32_t (SixAxisDrive::*)(int32_t, int32_t, int32_t*, int32_t*) const;

  template <auto Member>
  constexpr PositionOrVelocityRead(DriveOperation<Member> operation, int32_t selector_, int field)
      : name(operation.name), read(Member), selector(selector_), control(field) {}

  const char* name;
  Read read;
  int32_t selector;
  int control;
};

// Index of the status word's read in the failure filter; the four reads below follow it.
constexpr std::size_t kStatusWordRead = 0;

// The refresh's own failure box is open while one of these lives; ticks that its modal loop
// dispatches meanwhile are held back. Restored however the box ends, an exception included, so
// the refresh can never stay held back for good.
class RefreshBoxScope {
 public:
  explicit RefreshBoxScope(bool& open) : open_(open), was_open_(open) { open_ = true; }
  ~RefreshBoxScope() { open_ = was_open_; }
  RefreshBoxScope(const RefreshBoxScope&) = delete;
  RefreshBoxScope& operator=(const RefreshBoxScope&) = delete;

 private:
  bool& open_;
  bool was_open_;
};

}  // namespace

void CVexo_TestAppDlg::OnTimer(UINT_PTR nIDEvent) {
  // A tick that a modal loop dispatches while one of the refresh's own boxes is open is held back;
  // the next tick after the box has closed reads everything again.
  if (m_bRefreshBoxOpen) {
    CDialogEx::OnTimer(nIDEvent);
    return;
  }

  const AxisTarget axis = ResolveAxis(GetSelectedAxis());
  // Nothing selected: nothing to show.
  if (axis.kind == AxisKind::kNone) {
    CDialogEx::OnTimer(nIDEvent);
    return;
  }
  // A drive index beyond the present drive's axes reaches no drive operation; the AL state field
  // says so, and the other fields keep their text as they do for an SDK axis.
  if (axis.kind == AxisKind::kInvalidDrive) {
    SetDlgItemText(IDC_AXIS_AL_STATE, "Invalid Axis");
    CDialogEx::OnTimer(nIDEvent);
    return;
  }

  CString sTemp;
  int32_t ErrCode = 0;
  char szTemp[50];

  const int32_t nSlaveIndex = axis.kind == AxisKind::kDrive
                                  ? static_cast<int32_t>(m_Drive.GetSlaveIndex())
                                  : ecmGn_AxisToSlaveIndex(sdk::kNetwork, axis.n, nullptr);
  if (nSlaveIndex < 0) {
    SetDlgItemText(IDC_AXIS_AL_STATE, "Invalid Axis");
  } else {
    AlStateText(ecSlv_GetAlState_A(sdk::kNetwork, nSlaveIndex, nullptr), szTemp, sizeof(szTemp));
    SetDlgItemText(IDC_AXIS_AL_STATE, szTemp);
  }

  if (axis.kind == AxisKind::kDrive) {
    // A failed read leaves its value at 0 rather than at an earlier read's value, which could be
    // another quantity; the field is rewritten after the failure has been shown.
    uint16_t MotFlag = 0;
    constexpr auto kStatusWord = DRIVE_OPERATION(StGetMotFlag);
    const bool bFlagRead = CallDriveOperation(m_Drive, kStatusWord, axis, &ErrCode, &MotFlag);
    if (!bFlagRead) {
      ShowRefreshFailure(kStatusWordRead, axis, IDC_MOTION_FLAG_WORD,
                         DriveFailureBoxText(kStatusWord.name, ErrCode), ErrCode);
    } else {
      m_RefreshFailures.Succeeded(kStatusWordRead);
    }
    sTemp.Format("0x%04X", static_cast<unsigned>(MotFlag));
    SetDlgItemText(IDC_MOTION_FLAG_WORD, sTemp);
    if (bFlagRead) {
      if (CWnd* pFlagWord = GetDlgItem(IDC_MOTION_FLAG_WORD)) {
        pFlagWord->SetToolTipText(DescribeStatusWord(MotFlag).c_str());
      }
    }
    // The servo box follows bit 2, operation enabled.
    CheckDlgButton(IDC_SERVO_ON,
                   (MotFlag & cia402::sw::kOperationEnabled) != 0 ? BST_CHECKED : BST_UNCHECKED);

    static constexpr PositionOrVelocityRead kReads[] = {
        {DRIVE_OPERATION(StGetPosition), 0, IDC_C_POSITION},
        {DRIVE_OPERATION(StGetPosition), 1, IDC_F_POSITION},
        {DRIVE_OPERATION(StGetCurSpeed), 0, IDC_C_VELOCITY},
        {DRIVE_OPERATION(StGetCurSpeed), 1, IDC_F_VELOCITY},
    };
    std::size_t nRead = kStatusWordRead + 1;
    for (const PositionOrVelocityRead& read : kReads) {
      int32_t nTemp = 0;
      if ((m_Drive.*read.read)(axis.d, read.selector, &nTemp, &ErrCode) == 0) {
        ShowRefreshFailure(nRead, axis, read.control, DriveFailureBoxText(read.name, ErrCode),
                           ErrCode);
      } else {
        m_RefreshFailures.Succeeded(nRead);
        if (CWnd* pField = GetDlgItem(read.control)) pField->SetToolTipText("");
      }
      sTemp.Format("%d", static_cast<int>(nTemp));
      SetDlgItemText(read.control, sTemp);
      ++nRead;
    }
  }

  CDialogEx::OnTimer(nIDEvent);
}

void CVexo_TestAppDlg::ShowRefreshFailure(std::size_t nRead, const AxisTarget& axis, int nField,
                                          const CString& text, int32_t ErrCode) {
  // The field carries its read's failure for as long as it lasts, boxed or not.
  if (CWnd* pField = GetDlgItem(nField)) pField->SetToolTipText(text);
  if (!m_RefreshFailures.IsNewFailure(nRead, axis.d, ErrCode)) return;
  const RefreshBoxScope scope(m_bRefreshBoxOpen);
  AfxMessageBox(text, MB_OK, 0);
}
