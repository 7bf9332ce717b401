/*
 * Formats text in two passes, one to measure and one to print, and loads strings by id.
 */
#include "platform/afx/cstring.h"

#include <cstdarg>
#include <cstdio>

#include "platform/afx/resources.h"

void CString::Format(const char* format, ...) {
  if (format == nullptr) {
    text_.clear();
    return;
  }
  va_list args;
  va_start(args, format);
  va_list measure;
  // Measuring consumes its argument list, so it gets a copy.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) {
    text_.clear();
  } else {
    // A separate buffer lets arguments point into this string's old text.
    std::string out(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(length));
    text_ = std::move(out);
  }
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  const char* text = afx::FindString(id);
  text_ = text != nullptr ? text : "";
  return text != nullptr ? TRUE : FALSE;
}
