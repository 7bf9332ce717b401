/*
 * Converts text between UTF-8 and UTF-16 in two system calls each way: one measures the result,
 * the next fills a string of that length.
 */
#include "platform/afx/win32/wide_text.h"

#include <windows.h>

namespace afx::win32 {

std::wstring Widen(std::string_view utf8) {
  // The system call rejects a zero length, so empty text returns early.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With the length passed explicitly, the view needs no terminator and none is counted: the two
  // bytes of "é" give 1.
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  // Counts bytes, not characters: one Hangul syllable, a single UTF-16 unit, gives 3.
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

}  // namespace afx::win32
