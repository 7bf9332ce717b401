// UTF-8 (the framework's text) to UTF-16 (the system's wide calls) and back. The program's texts go
// to the system only through its wide calls, so they show the same whatever the ANSI code page is.
#pragma once

#include <string>
#include <string_view>

namespace afx::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace afx::win32
