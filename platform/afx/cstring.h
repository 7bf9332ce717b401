// The ANSI string of the dialog code: a std::string with the class library's names, printf-style
// formatting and loading from the program's string table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/afx/afx_defs.h"

#if defined(__GNUC__) || defined(__clang__)
#define AFX_PRINTF_FORMAT(fmt_index, args_index) \
  __attribute__((format(printf, fmt_index, args_index)))
#else
#define AFX_PRINTF_FORMAT(fmt_index, args_index)
#endif

class CString {
 public:
  CString() = default;
  CString(const char* text) : text_(text != nullptr ? text : "") {}  // NOLINT: implicit by design
  CString(std::string text) : text_(std::move(text)) {}              // NOLINT: implicit by design
  CString(std::string_view text) : text_(text) {}                    // NOLINT: implicit by design

  // Replaces the text with the formatted one; any length.
  void Format(const char* format, ...) AFX_PRINTF_FORMAT(2, 3);
  // Loads string `id` of the program's string table; FALSE (and an empty text) when there is none.
  BOOL LoadString(UINT id);

  BOOL IsEmpty() const { return text_.empty() ? TRUE : FALSE; }
  int GetLength() const { return static_cast<int>(text_.size()); }
  void Empty() { text_.clear(); }
  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }  // NOLINT: implicit by design
  const std::string& str() const { return text_; }

  CString& operator=(const char* text) {
    text_ = text != nullptr ? text : "";
    return *this;
  }
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text != nullptr) text_ += text;
    return *this;
  }
  CString& operator+=(char c) {
    text_ += c;
    return *this;
  }

  friend CString operator+(const CString& a, const CString& b) {
    return CString(a.text_ + b.text_);
  }
  friend CString operator+(const CString& a, const char* b) {
    return CString(a.text_ + (b != nullptr ? b : ""));
  }
  friend CString operator+(const char* a, const CString& b) {
    return CString((a != nullptr ? a : "") + b.text_);
  }
  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CString& a, const char* b) {
    return a.text_ == (b != nullptr ? b : "");
  }
  friend bool operator==(const char* a, const CString& b) { return b == a; }

 private:
  std::string text_;
};
