/*
 * Moves integers between a dialog's edit controls and its members and stops the exchange on input
 * it refuses. DDX_Text records its control's id through PrepareEditCtrl, and the range checks read
 * that id back through LastControl, so a check has to follow the exchange of its own field
 * directly. A refusal shows a message box first and then calls CDataExchange::Fail, which sets the
 * focus and throws, so nothing after it in the exchange runs.
 */
#include "platform/afx/data_exchange.h"

#include <cstdio>

#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"

namespace afx {

std::optional<int32_t> ScanDecimalInt(std::string_view text) {
  size_t i = 0;
  // The C library's white space in the "C" locale.
  auto is_blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Text equal to the limit depends on the sign: "-2147483648" is accepted, "2147483648" is
  // refused.
  constexpr int64_t kLimit = int64_t{1} << 31;  // magnitude of INT32_MIN
  int64_t magnitude = 0;
  bool any_digit = false;
  bool too_large = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any_digit = true;
    // Accumulation stops once the limit is passed, so a long run of digits cannot overflow the
    // 64-bit magnitude.
    if (!too_large) {
      magnitude = magnitude * 10 + (text[i] - '0');
      too_large = magnitude > kLimit;
    }
  }
  if (!any_digit || too_large) return std::nullopt;
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::string OutsideRangePrompt(CWnd* dialog, int id, int64_t value, int64_t low, int64_t high) {
  std::string field;
  if (CWnd* control = dialog != nullptr ? dialog->GetDlgItem(id) : nullptr) {
    field = control->GetAccessibleName().str();
  }
  const std::string range = std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                            std::to_string(high) + ".";
  return field.empty() ? range : field + ": " + range;
}

}  // namespace afx

namespace {

// The 64-bit parameters hold both int and UINT values exactly, so one comparison serves both
// public checks.
void ValidateRange(CDataExchange* dx, int64_t value, int64_t low, int64_t high) {
  if (dx == nullptr || !dx->m_bSaveAndValidate) return;
  if (value >= low && value <= high) return;
  AfxMessageBox(afx::OutsideRangePrompt(dx->m_pDlgWnd, dx->LastControl(), value, low, high).c_str(),
                MB_ICONEXCLAMATION);
  dx->Fail();
}

}  // namespace

void DDV_MinMaxInt(CDataExchange* dx, int value, int min_value, int max_value) {
  ValidateRange(dx, value, min_value, max_value);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min_value, UINT max_value) {
  ValidateRange(dx, value, min_value, max_value);
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  return PrepareCtrl(id);
}

HWND CDataExchange::PrepareCtrl(int id) {
  last_control_ = id;
  CWnd* control = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(id) : nullptr;
  return control != nullptr ? control->GetSafeHwnd() : nullptr;
}

void CDataExchange::Fail() {
  // The focus moves only when data leaves the controls; the exception is thrown in both
  // directions.
  if (m_bSaveAndValidate && m_pDlgWnd != nullptr) {
    if (CWnd* control = m_pDlgWnd->GetDlgItem(last_control_)) control->SetFocus();
  }
  throw afx::DataExchangeFailure();
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  if (dx == nullptr || dx->m_pDlgWnd == nullptr) return;
  dx->PrepareEditCtrl(id);
  CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
  if (control == nullptr) {
    // A template and its exchange that do not match: a fault of the program, not of the input.
    std::fprintf(stderr, "DDX_Text: the dialog has no control %d.\n", id);
    // Fail does not return, so control is non-null from here on.
    dx->Fail();
  }
  if (dx->m_bSaveAndValidate) {
    CString text;
    control->GetWindowText(text);
    const std::optional<int32_t> number = afx::ScanDecimalInt(text.str());
    if (!number) {
      AfxMessageBox(afx::kPromptInteger, MB_ICONEXCLAMATION);
      dx->Fail();
    }
    // Reached only after a successful scan, so refused text leaves the member as it was.
    value = *number;
  } else {
    CString text;
    text.Format("%d", value);
    control->SetWindowText(text);
  }
}
