/*
 * Checks how a 16-bit error code is turned into text. Two tables of code and expected words run
 * through the same lookup: codes with a name of their own, and codes that fall back to a group.
 * Two further tests cover the manufacturer's range and codes in no group, and the last checks the
 * hex form and the combined description.
 */
#include "cia402/error_codes.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  uint16_t code;
  const char* words;
};

// The codes a drive tester meets most, by name.
constexpr Case kNamed[] = {
    {0x0000, "no error"},
    {0x8611, "following error"},
    {0x8100, "communication"},
    {0x2310, "continuous over-current"},
    {0x3210, "DC link over-voltage"},
    {0x3220, "DC link under-voltage"},
    {0x4310, "excess drive temperature"},
    {0x7121, "motor blocked"},
    {0x7305, "incremental sensor 1 fault"},
    {0x8612, "reference limit"},
    {0x5400, "power section"},
    {0x6320, "parameter error"},
};

TEST(ErrorCodes, NamesTheCommonCodes) {
  for (const Case& c : kNamed) {
    EXPECT_EQ(cia402::ErrorCodeWords(c.code), c.words) << std::hex << c.code;
  }
}

// A code the table does not name is named by the nearest group above it.
constexpr Case kByGroup[] = {
    {0x8613, "positioning controller (group 0x8600)"},
    {0x3215, "DC link over-voltage (group 0x3210)"},
    {0x3299, "DC link voltage (group 0x3200)"},
    {0x7308, "sensor (group 0x7300)"},
    {0x2318, "continuous over-current (group 0x2310)"},
    {0x1234, "generic error (group 0x1000)"},
    {0x9001, "external error (group 0x9000)"},
    {0x8A07, "control (group 0x8A00)"},
    {0xF0AB, "additional functions (group 0xF000)"},
    {0xFEFF, "additional functions (group 0xF000)"},
};

TEST(ErrorCodes, NamesOtherCodesByTheirGroup) {
  // Expected words carry the matched group, the finest one first: 0x3215 falls to 0x3210, but
  // 0x3299 has no 0x3290 to fall to and goes on to 0x3200. 0x8613 gets its group, not the name of
  // its neighbour 0x8612.
  for (const Case& c : kByGroup) {
    EXPECT_EQ(cia402::ErrorCodeWords(c.code), c.words) << std::hex << c.code;
  }
}

TEST(ErrorCodes, TheManufacturersRangeIsSaidToBeTheirs) {
  // Both ends of the range are tried; 0xFEFF, one below it, is expected under group 0xF000 above.
  for (const int code : {0xFF00, 0xFF01, 0xFFA5, 0xFFFF}) {
    EXPECT_EQ(cia402::ErrorCodeWords(static_cast<uint16_t>(code)), "manufacturer-specific")
        << std::hex << code;
  }
}

TEST(ErrorCodes, CodesOutsideEveryGroupAreSaidToBeSo) {
  // 0x0001 must not inherit "no error" from 0x0000: zero is a code, not a group.
  for (const int code : {0x0001, 0x0FFF, 0xA000, 0xBEEF, 0xE123}) {
    EXPECT_EQ(cia402::ErrorCodeWords(static_cast<uint16_t>(code)), "not a code of the standard")
        << std::hex << code;
  }
}

TEST(ErrorCodes, DescribesTheCodeInHexAndWords) {
  // Four upper-case digits, zero-padded, so 0xAB reads 0x00AB.
  EXPECT_EQ(cia402::ErrorCodeHex(0x8611), "0x8611");
  EXPECT_EQ(cia402::ErrorCodeHex(0x00AB), "0x00AB");
  EXPECT_EQ(cia402::DescribeErrorCode(0x8611), "0x8611 following error");
  EXPECT_EQ(cia402::DescribeErrorCode(0xFF12), "0xFF12 manufacturer-specific");
  EXPECT_EQ(cia402::DescribeErrorCode(0), "0x0000 no error");
}

}  // namespace
