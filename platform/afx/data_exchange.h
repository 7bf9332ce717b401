// Data exchange between a dialog's controls and its members (DoDataExchange, UpdateData).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/afx/afx_defs.h"

class CWnd;

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save_and_validate)
      : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  CWnd* m_pDlgWnd;

  // Marks control `id` as the one being exchanged (it gets the focus if the exchange fails).
  HWND PrepareEditCtrl(int id);
  HWND PrepareCtrl(int id);
  // Ends the exchange: the focus goes to the last prepared control and UpdateData returns FALSE.
  [[noreturn]] void Fail();
  // The control last prepared, which a validation that follows its exchange checks.
  int LastControl() const { return last_control_; }

 private:
  int last_control_ = 0;
};

// An int as decimal text: out with "%d"; in as the C library's "%d" scanning does (leading
// blanks, an optional sign, digits, the rest ignored: "12a" gives 12). Text without a number or
// with one outside 32 bits shows "Please enter an integer." and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);

// Validations, each right after the DDX_Text of its field and only as data leaves the controls: a
// value outside min_value to max_value shows "Home S-Speed: -5 is outside 0 to 2147483647." (the
// field named as a screen reader names it), gives the field the focus and fails the exchange, so
// UpdateData returns FALSE and the handler sends nothing.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min_value, int max_value);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min_value, UINT max_value);

namespace afx {

// The text that asks for an integer.
inline constexpr const char* kPromptInteger = "Please enter an integer.";

// "Home S-Speed: -5 is outside 0 to 2147483647." for the control `id` of dialog.
std::string OutsideRangePrompt(CWnd* dialog, int id, int64_t value, int64_t low, int64_t high);

// "%d" scanning of `text`; empty when it yields no number or one outside int32_t.
std::optional<int32_t> ScanDecimalInt(std::string_view text);

// Thrown by CDataExchange::Fail and caught by UpdateData; never leaves the framework.
class DataExchangeFailure : public std::runtime_error {
 public:
  DataExchangeFailure() : std::runtime_error("data exchange failed") {}
};

}  // namespace afx
