// The texts that the Windows back end hands to the system's W calls: UTF-8 in, UTF-16 out, the
// same whatever the machine's ANSI code page is (the tests run under the C locale's 1252).
#include "platform/winapi/text_encoding.h"
#include "platform/winapi/win_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEncoding, KoreanTextsBecomeTheirUtf16CodeUnitsAndBack) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"", L""},
      {"Vexo_TestApp", L"Vexo_TestApp"},
      {"Vexo_TestApp 정보(&A)...", L"Vexo_TestApp \uC815\uBCF4(&A)..."},
      {"6축 서보 드라이브 시험 패널",
       L"6\uCD95 \uC11C\uBCF4 \uB4DC\uB77C\uC774\uBE0C \uC2DC\uD5D8 \uD328\uB110"},
      {"확인", L"\uD655\uC778"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // outside the BMP: a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(platform::WideToUtf8(c.wide), c.utf8) << c.utf8;
  }
  EXPECT_NE(GetACP(), 949u) << "the point of the test is a code page other than Korean";
}

TEST(TextEncoding, MalformedInputIsReplacedNotDropped) {
  EXPECT_EQ(platform::Utf8ToWide("a\xFF"
                                 "b"),
            L"a\uFFFD"
            L"b");
  EXPECT_EQ(platform::WideToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"),
            "a\xEF\xBF\xBD"
            "b");
  // Embedded NULs are text like any other, not the end.
  EXPECT_EQ(platform::Utf8ToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

}  // namespace
