// The program's texts are UTF-8 (sources, templates as data, string table). Windows' "A" calls read
// char strings in the ANSI code page of the machine, which garbles Korean unless that page is 949;
// the back end therefore hands every text to the "W" calls, converted here. Only the Windows build
// defines them (windows/text_encoding.cpp).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Malformed UTF-8 becomes U+FFFD; the conversion never fails or stops early.
std::wstring Utf8ToWide(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::wstring_view wide);

}  // namespace platform
