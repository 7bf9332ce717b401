// The drive's object-dictionary operations: the exact SDO transfers, what reaches the caller's
// variables, and how failures stop them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "drive/six_axis_drive.h"
#include "fake_drive_sdk.h"

namespace drive_test {
namespace {

// Checks each object-dictionary operation of SixAxisDrive by comparing the SDO calls logged by a
// fake SDK with a table of expected ones. Operations() pairs a call with its transfers; one test
// runs the table with the drive present and another with it absent, where nothing may be sent.
// Further tests store object values or failures in the fake and look at what reaches the caller's
// variables and error code. A final table checks the index arithmetic that the per-axis operations
// rest on.
constexpr uint16_t kPhys = 0x1003;

// Expected write: the size is taken from the bytes, so an entry's byte count also fixes the width
// of the object. It is read before the vector is moved into the result, because afterwards the
// vector no longer has its length.
SdoCall W(uint16_t index, uint8_t sub, std::vector<uint8_t> bytes) {
  const auto size = static_cast<int32_t>(bytes.size());
  return {true, 0, kPhys, index, sub, 0, size, std::move(bytes)};
}
// Expected read: the byte list is empty because a read sends no data; the size is what the
// operation must ask for.
SdoCall R(uint16_t index, uint8_t sub, int32_t size) {
  return {false, 0, kPhys, index, sub, 0, size, {}};
}

// The caller's variables, preset to a pattern so that untouched bytes show.
struct Vars {
  int32_t a = 0x5A5A5A5A;
  int32_t b = 0x5A5A5A5A;
  int32_t c = 0x5A5A5A5A;
  int16_t h = 0x5A5A;
  uint16_t w = 0x5A5A;
  uint8_t u8 = 0x5A;
  char text[10] = "ZZZZZZZZZ";

  // Compares with a newly made Vars, so the pattern is written down in one place. The text is
  // compared up to its first zero byte, which in the preset is the tenth.
  bool Untouched() const {
    const Vars fresh;
    return a == fresh.a && b == fresh.b && c == fresh.c && h == fresh.h && w == fresh.w &&
           u8 == fresh.u8 && std::string(text) == fresh.text;
  }
};

// One table row. The callable gets its variables and code pointer from the test, so the same row
// serves with a drive, without one and with a null code pointer.
struct OdCase {
  std::string name;
  std::function<int32_t(const SixAxisDrive&, Vars&, int32_t*)> call;
  std::vector<SdoCall> transfers;
};

// Arguments are chosen so that a wrong index, width or byte order shows. Per-axis indexes rise by
// 0x800: axis 2 turns 0x6081 into 0x6881. Values go out low byte first, so 0x01020304 is sent as
// 4, 3, 2, 1. Narrow objects take just the low bytes: polarity 0x1C0 is sent as 0xC0, and 0x12345
// as 0x45, 0x23.
std::vector<OdCase> Operations() {
  using D = const SixAxisDrive&;
  // Selectors count as zero or nonzero: -1, 2, 5 and 9 choose the same object or subindex as 1
  // would. Some manufacturer objects keep their index and put the axis or number in the subindex,
  // either as given (0x2010, 4) or plus one (0x200A with 3 gives subindex 4).
  return {
      {"SetSpeedEnv",
       [](D d, Vars&, int32_t* e) { return d.SetSpeedEnv(2, 1000, -2, 0x01020304, e); },
       {W(0x6881, 0, Bytes(1000, 4)), W(0x6883, 0, Bytes(0xFFFFFFFE, 4)),
        W(0x6884, 0, {4, 3, 2, 1})}},
      {"GetSpeedEnv",
       [](D d, Vars& v, int32_t* e) { return d.GetSpeedEnv(6, &v.a, &v.b, &v.c, e); },
       {R(0x8881, 0, 4), R(0x8883, 0, 4), R(0x8884, 0, 4)}},
      {"SetMaxSpeed",
       [](D d, Vars&, int32_t* e) { return d.SetMaxSpeed(1, 7, e); },
       {W(0x607F, 0, Bytes(7, 4))}},
      {"GetMaxSpeed",
       [](D d, Vars& v, int32_t* e) { return d.GetMaxSpeed(3, &v.a, e); },
       {R(0x707F, 0, 4)}},
      {"GetTargetVelocity",
       [](D d, Vars& v, int32_t* e) { return d.GetTargetVelocity(2, &v.a, e); },
       {R(0x68FF, 0, 4)}},
      {"SetHomeMode -1",
       [](D d, Vars&, int32_t* e) { return d.SetHomeMode(1, -1, e); },
       {W(0x6098, 0, {0xFF, 0xFF})}},
      {"SetHomeMode -4",
       [](D d, Vars&, int32_t* e) { return d.SetHomeMode(2, -4, e); },
       {W(0x6898, 0, {0xFC, 0xFF})}},
      {"GetHomeMode",
       [](D d, Vars& v, int32_t* e) { return d.GetHomeMode(1, &v.h, e); },
       {R(0x6098, 0, 2)}},
      {"SetHomeSpeedEnv",
       [](D d, Vars&, int32_t* e) { return d.SetHomeSpeedEnv(2, 11, 22, 33, e); },
       {W(0x6899, 1, Bytes(11, 4)), W(0x6899, 2, Bytes(22, 4)), W(0x689A, 0, Bytes(33, 4))}},
      {"GetHomeSpeedEnv",
       [](D d, Vars& v, int32_t* e) { return d.GetHomeSpeedEnv(1, &v.a, &v.b, &v.c, e); },
       {R(0x6099, 1, 4), R(0x6099, 2, 4), R(0x609A, 0, 4)}},
      {"StGetPosition command",
       [](D d, Vars& v, int32_t* e) { return d.StGetPosition(1, 0, &v.a, e); },
       {R(0x6062, 0, 4)}},
      {"StGetPosition feedback",
       [](D d, Vars& v, int32_t* e) { return d.StGetPosition(1, 1, &v.a, e); },
       {R(0x6064, 0, 4)}},
      {"StGetPosition selector 2",
       [](D d, Vars& v, int32_t* e) { return d.StGetPosition(4, 2, &v.a, e); },
       {R(0x7864, 0, 4)}},
      {"StGetCurSpeed command",
       [](D d, Vars& v, int32_t* e) { return d.StGetCurSpeed(2, 0, &v.a, e); },
       {R(0x686B, 0, 4)}},
      {"StGetCurSpeed feedback",
       [](D d, Vars& v, int32_t* e) { return d.StGetCurSpeed(2, -1, &v.a, e); },
       {R(0x686C, 0, 4)}},
      {"SetPolarity",
       [](D d, Vars&, int32_t* e) { return d.SetPolarity(1, 0x1C0, e); },
       {W(0x607E, 0, {0xC0})}},
      {"GetPolarity",
       [](D d, Vars& v, int32_t* e) { return d.GetPolarity(5, &v.u8, e); },
       {R(0x807E, 0, 1)}},
      {"SetSoftLimit minimum",
       [](D d, Vars&, int32_t* e) { return d.SetSoftLimit(1, 0, -100, e); },
       {W(0x607D, 1, Bytes(0xFFFFFF9C, 4))}},
      {"SetSoftLimit maximum",
       [](D d, Vars&, int32_t* e) { return d.SetSoftLimit(1, 5, 100, e); },
       {W(0x607D, 2, Bytes(100, 4))}},
      {"GetSoftLimit",
       [](D d, Vars& v, int32_t* e) { return d.GetSoftLimit(2, 1, &v.a, e); },
       {R(0x687D, 2, 4)}},
      {"GetObj2022",
       [](D d, Vars& v, int32_t* e) { return d.GetObj2022(3, &v.u8, e); },
       {R(0x2022, 3, 1)}},
      {"SetObj2010",
       [](D d, Vars&, int32_t* e) { return d.SetObj2010(4, 0, 0x12345, e); },
       {W(0x2010, 4, {0x45, 0x23})}},
      {"SetObj2010 second",
       [](D d, Vars&, int32_t* e) { return d.SetObj2010(4, 1, 9, e); },
       {W(0x2011, 4, {9, 0})}},
      {"GetObj2010 second",
       [](D d, Vars& v, int32_t* e) { return d.GetObj2010(1, 9, &v.w, e); },
       {R(0x2011, 1, 2)}},
      {"SetObj2012 sub 0",
       [](D d, Vars&, int32_t* e) { return d.SetObj2012(0, 0x0102, e); },
       {W(0x2012, 0, {2, 1})}},
      {"GetObj2012",
       [](D d, Vars& v, int32_t* e) { return d.GetObj2012(2, &v.w, e); },
       {R(0x2012, 2, 2)}},
      {"SetObj2015",
       [](D d, Vars&, int32_t* e) { return d.SetObj2015(5, 0x1FF, e); },
       {W(0x2015, 5, {0xFF})}},
      {"GetObj2015",
       [](D d, Vars& v, int32_t* e) { return d.GetObj2015(5, &v.u8, e); },
       {R(0x2015, 5, 1)}},
      {"SetObj200A n 0",
       [](D d, Vars&, int32_t* e) { return d.SetObj200A(0, 3, e); },
       {W(0x200A, 1, {3, 0})}},
      {"GetObj200A",
       [](D d, Vars& v, int32_t* e) { return d.GetObj200A(3, &v.w, e); },
       {R(0x200A, 4, 2)}},
      {"SetObj200B",
       [](D d, Vars&, int32_t* e) { return d.SetObj200B(2, 0x180, e); },
       {W(0x200B, 3, {0x80})}},
      {"GetObj200B",
       [](D d, Vars& v, int32_t* e) { return d.GetObj200B(0, &v.u8, e); },
       {R(0x200B, 1, 1)}},
      {"GetObj2030",
       [](D d, Vars& v, int32_t* e) { return d.GetObj2030(1, 0, &v.a, e); },
       {R(0x2030, 2, 4)}},
      {"GetObj2030 second",
       [](D d, Vars& v, int32_t* e) { return d.GetObj2030(1, 1, &v.a, e); },
       {R(0x2031, 2, 2)}},
      {"PulseObj2032",
       [](D d, Vars&, int32_t* e) { return d.PulseObj2032(0, 0, e); },
       {W(0x2032, 1, {0}), W(0x2032, 1, {1})}},
      {"GetSwVersion",
       [](D d, Vars& v, int32_t* e) { return d.GetSwVersion(v.text, e); },
       {R(0x100A, 0, 8)}},
      {"PulseObj20F0",
       [](D d, Vars&, int32_t* e) { return d.PulseObj20F0(e); },
       {W(0x20F0, 0, {0, 0}), W(0x20F0, 0, {1, 0})}},
      // The axis is not checked: 0 and 7 give indexes below and above the drive's six axes.
      {"SetMaxSpeed axis 0",
       [](D d, Vars&, int32_t* e) { return d.SetMaxSpeed(0, 1, e); },
       {W(0x587F, 0, Bytes(1, 4))}},
      {"GetSpeedEnv axis 7",
       [](D d, Vars& v, int32_t* e) { return d.GetSpeedEnv(7, &v.a, &v.b, &v.c, e); },
       {R(0x9081, 0, 4), R(0x9083, 0, 4), R(0x9084, 0, 4)}},
  };
}

class ObjectDictionary : public ::testing::Test {
 protected:
  FakeDriveSdk fake;
  SixAxisDrive drive;
  Vars vars;
};

// The log is compared as a whole, so an extra, missing or reordered transfer fails the row. The
// code starts at 99 and must end at 0: these operations clear it on success, whereas the motion
// commands leave it alone.
TEST_F(ObjectDictionary, EachOperationMakesItsTransfersInOrder) {
  for (const OdCase& c : Operations()) {
    fake.sdo_calls.clear();
    Vars v;
    int32_t err = 99;
    EXPECT_EQ(c.call(drive, v, &err), 1) << c.name;
    EXPECT_EQ(err, 0) << c.name;
    EXPECT_EQ(fake.sdo_calls, c.transfers) << c.name;
  }
}

// The new object is built after the product codes are cleared and finds no drive. The call count
// is taken after its search, so any later SDK call would show. Each row runs a second time with a
// null code pointer, which must be accepted.
TEST_F(ObjectDictionary, WithoutTheDriveNothingIsTransferredOrWritten) {
  fake.product_codes.clear();
  const SixAxisDrive missing;
  const std::size_t calls = fake.TotalCalls();
  for (const OdCase& c : Operations()) {
    Vars v;
    int32_t err = 0;
    EXPECT_EQ(c.call(missing, v, &err), 0) << c.name;
    EXPECT_EQ(err, ErrDriveNotFound) << c.name;
    EXPECT_EQ(c.call(missing, v, nullptr), 0) << c.name;
    EXPECT_TRUE(v.Untouched()) << c.name;
  }
  EXPECT_EQ(fake.TotalCalls(), calls);
}

// Data is copied at the object's width and sign comes from the variable's type: FFFFFFF0 read into
// an int32_t is -16, and FF FF read into an int16_t is -1.
TEST_F(ObjectDictionary, ReadsFillTheCallersVariableWithTheObjectsBytesOnly) {
  fake.objects[{0x6081, 0}] = Bytes(0x00012345, 4);
  fake.objects[{0x6083, 0}] = Bytes(0xFFFFFFF0, 4);
  fake.objects[{0x6084, 0}] = Bytes(77, 4);
  EXPECT_EQ(drive.GetSpeedEnv(1, &vars.a, &vars.b, &vars.c, nullptr), 1);
  EXPECT_EQ(vars.a, 0x12345);
  EXPECT_EQ(vars.b, -16);
  EXPECT_EQ(vars.c, 77);

  fake.objects[{0x6098, 0}] = {0xFF, 0xFF};
  EXPECT_EQ(drive.GetHomeMode(1, &vars.h, nullptr), 1);
  EXPECT_EQ(vars.h, -1);

  // Two bytes of 0x2031 into a 32-bit variable change only its low half.
  fake.objects[{0x2031, 1}] = {0x34, 0x12};
  // The read is 2 bytes wide, so 34 12 replaces the low half and the upper 0x7777 is whatever the
  // caller had there. A caller who wants the plain value has to clear the variable first.
  int32_t wide = 0x77777777;
  EXPECT_EQ(drive.GetObj2030(0, 1, &wide, nullptr), 1);
  EXPECT_EQ(wide, 0x77771234);

  fake.objects[{0x100A, 0}] = {'V', '1', '.', '0', '2', '.', '0', '3'};
  EXPECT_EQ(drive.GetSwVersion(vars.text, nullptr), 1);
  // The version takes 8 bytes. The Z at position 8 is the preset pattern and the zero at position
  // 9 ends the preset string, so a caller must provide the terminator. The explicit length 10
  // makes the comparison include both.
  EXPECT_EQ(std::string(vars.text, 10), std::string("V1.02.03Z\0", 10)) << "no zero is added";
}

// Several transfers are not one unit: there is no rollback. In the read, the first variable
// already holds 500 when the second object fails, and the third is not requested. In the write,
// the new velocity 900 stays in the drive although the call returns 0.
TEST_F(ObjectDictionary, ThreeTransfersStopAtTheFirstFailureAndKeepWhatWasDone) {
  constexpr int32_t kAbort = 0x06090011;
  fake.objects[{0x6081, 0}] = Bytes(500, 4);
  fake.failing_objects[{0x6083, 0}] = kAbort;
  int32_t err = 0;
  EXPECT_EQ(drive.GetSpeedEnv(1, &vars.a, &vars.b, &vars.c, &err), 0);
  EXPECT_EQ(err, kAbort);
  EXPECT_EQ(vars.a, 500);
  EXPECT_EQ(vars.b, Vars{}.b);
  EXPECT_EQ(vars.c, Vars{}.c);
  EXPECT_EQ(fake.sdo_calls.size(), 2u);

  fake.sdo_calls.clear();
  EXPECT_EQ(drive.SetSpeedEnv(1, 900, 1, 2, &err), 0);
  EXPECT_EQ(err, kAbort);
  // The parentheses around the key are needed: the preprocessor does not treat braces or square
  // brackets as grouping, so the comma would split the macro's argument.
  EXPECT_EQ(fake.objects[(ObjectKey{0x6081, 0})], Bytes(900, 4)) << "the velocity stays written";
  EXPECT_EQ(fake.sdo_calls.size(), 2u) << "the deceleration is not written";
  EXPECT_EQ(fake.objects.count({0x6084, 0}), 0u);

  EXPECT_EQ(drive.SetSpeedEnv(1, 900, 1, 2, nullptr), 0) << "a null code pointer still fails";
}

// The values are chosen to look like something else: 1 equals the success return, -1 and INT32_MIN
// are negative. The code must be passed on without being interpreted, and the return value alone
// tells success from failure.
TEST_F(ObjectDictionary, TheSdksCodeReachesTheCallerUnchanged) {
  for (int32_t code : {0x06020000, -1, INT32_MIN, 1}) {
    fake.failing_objects[{0x6064, 0}] = code;
    int32_t err = 0;
    EXPECT_EQ(drive.StGetPosition(1, 1, &vars.a, &err), 0);
    EXPECT_EQ(err, code);
    EXPECT_EQ(vars.a, Vars{}.a);
  }
}

// A pulse writes 0 and then 1. Stopping after a failed first write would leave the second one out,
// so both are made and the failure is reported at the end. Whichever of the two fails, the log
// holds two calls and the last one carries the 1.
TEST_F(ObjectDictionary, PulsesMakeTheSecondWriteAfterAFailedFirst) {
  constexpr int32_t kAbort = 0x08000022;
  struct Case {
    const char* name;
    std::function<int32_t(int32_t*)> pulse;
    std::size_t failing_call;
  };
  const Case cases[] = {
      {"PulseObj2032 first", [&](int32_t* e) { return drive.PulseObj2032(2, 0, e); }, 0},
      {"PulseObj2032 second", [&](int32_t* e) { return drive.PulseObj2032(2, 0, e); }, 1},
      {"PulseObj20F0 first", [&](int32_t* e) { return drive.PulseObj20F0(e); }, 0},
      {"PulseObj20F0 second", [&](int32_t* e) { return drive.PulseObj20F0(e); }, 1},
  };
  for (const Case& c : cases) {
    // failing_call is 0 or 1 for each case, so the log is emptied to let the numbering start
    // again.
    fake.sdo_calls.clear();
    fake.calls_to_fail = {{c.failing_call, kAbort}};
    int32_t err = 0;
    // The SDK never clears its error word, so a failed first write is still seen after the second.
    EXPECT_EQ(c.pulse(&err), 0) << c.name;
    EXPECT_EQ(err, kAbort) << c.name;
    ASSERT_EQ(fake.sdo_calls.size(), 2u) << c.name;
    EXPECT_EQ(fake.sdo_calls[1].bytes.front(), 1) << c.name;
  }
}

// The return value is 0 while the code goes from 5 to 0, so a caller who looks at the code alone
// would take the refusal for success.
TEST_F(ObjectDictionary, PulseObj2032WithANonzeroSelectorRefusesWithoutACode) {
  int32_t err = 5;
  EXPECT_EQ(drive.PulseObj2032(0, 3, &err), 0);
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(fake.sdo_calls.empty());
}

}  // namespace
}  // namespace drive_test

namespace drive_test {
namespace {

// The one per-axis index helper, shared by the program and the simulated drive: any axis number a
// caller passes gives the low 16 bits of index + (axis - 1) * 0x800, never an overflow.
TEST(AxisObject, GivesTheLowSixteenBitsForAnyAxisNumber) {
  struct Case {
    int32_t axis;
    uint16_t expected;
  };
  const Case cases[] = {
      {1, 0x6081},        {6, 0x8881},         {7, 0x9081},         {0, 0x5881},
      {0x200001, 0x6081}, {INT32_MAX, 0x5081}, {INT32_MIN, 0x5881}, {-1, 0x5081},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cia402::AxisObject(0x6081, c.axis), c.expected) << c.axis;
  }
}

}  // namespace
}  // namespace drive_test
