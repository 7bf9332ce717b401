// The drive's digital inputs and outputs: bit ranges, error codes and the output pause.
#include <gtest/gtest.h>

#include <functional>

#include "cia402/pdo_field.h"
#include "drive/six_axis_drive.h"
#include "fake_drive_sdk.h"
#include "platform/winapi/clock.h"

namespace drive_test {
namespace {

// Member order matters here. The clock is installed and the fake fills the SDK slots before the
// drive's constructor looks for its slave; destruction runs the other way round, so the drive goes
// while both still exist. The helpers reach straight into the fake's images at byte 66, where the
// 16-bit I/O word follows six axis records of 11 bytes.
class DigitalIo : public ::testing::Test {
 protected:
  uint16_t OutputWord() const { return pdo::Load<uint16_t>(fake.outputs.data(), 66); }
  void SetOutputWord(uint16_t v) { pdo::Store<uint16_t>(fake.outputs.data(), 66, v); }
  void SetInputWord(uint16_t v) { pdo::Store<uint16_t>(fake.inputs.data(), 66, v); }
  uint32_t NowMillis() { return static_cast<uint32_t>(clock.NowMicros() / 1000); }

  platform::VirtualClock clock;
  platform::ScopedClock scoped{clock};
  FakeDriveSdk fake;
  SixAxisDrive drive;
};

struct MultiCase {
  int32_t first;
  int32_t count;
  uint16_t expected;  // from input word 0xA5C3 (or the output word 0x0A5C3 & 0xFFF)
  bool in_range;
};

TEST_F(DigitalIo, MultiBitReadOfInputs) {
  SetInputWord(0xA5C3);
  // For {4, 4}, 0xA5C3 >> 4 is 0xA5C and its low four bits are 0xC. The range rule is first >= 0
  // and first + count <= 16, so {16, 0} passes while {17, 0} is refused, although neither would
  // read a bit.
  const MultiCase cases[] = {
      {0, 16, 0xA5C3, true},    {8, 8, 0x00A5, true},
      {4, 4, 0x000C, true},     {15, 1, 0x0001, true},
      {0, 0, 0, true},          {16, 0, 0, true},
      {1, 16, 0, false},        {0, 17, 0, false},
      {17, 0, 0, false},        {-1, 2, 0, false},
      {INT32_MIN, 1, 0, false}, {0, -5, 0, true},  // a negative count reads nothing
  };
  for (const MultiCase& c : cases) {
    // Starting from 99 proves that a successful multi-bit call stores 0. The single-bit calls
    // differ: they leave the caller's code alone.
    int32_t err = 99;
    EXPECT_EQ(drive.DiGetMulti(c.first, c.count, &err), c.expected) << c.first << "," << c.count;
    EXPECT_EQ(err, c.in_range ? 0 : ErrBitRange) << c.first << "," << c.count;
  }
}

TEST_F(DigitalIo, MultiBitReadAndWriteOfOutputsKeepToTwelveChannels) {
  // The limit here is the 12 channels and not the 16 bits of the word: {11, 1} ends exactly at 12
  // and passes, {12, 1} ends at 13 and is refused, and {12, 0} ends at 12 with nothing to do.
  const MultiCase cases[] = {
      {0, 12, 0x0FFF, true}, {1, 12, 0, false}, {11, 1, 1, true},
      {12, 1, 0, false},     {12, 0, 0, true},  {-2, 3, 0, false},
  };
  for (const MultiCase& c : cases) {
    // With all 16 bits set, reading 12 channels must give 0x0FFF, which shows that bits 12 to 15
    // do not leak into the result.
    SetOutputWord(0xFFFF);
    int32_t err = 99;
    EXPECT_EQ(drive.DoGetMulti(c.first, c.count, &err), c.expected) << c.first << "," << c.count;
    EXPECT_EQ(err, c.in_range ? 0 : ErrBitRange);

    // The word is filled again so that the bits a write of zeros clears stand out, whatever
    // happened before.
    SetOutputWord(0xFFFF);
    err = 99;
    EXPECT_EQ(drive.DoPutMulti(c.first, c.count, 0, &err), c.in_range ? 1 : 0);
    EXPECT_EQ(err, c.in_range ? 0 : ErrBitRange);
    // The mask of bits that should have become 0. For {11, 1} it is ((1 << 1) - 1) << 11 = 0x0800,
    // leaving 0xF7FF; for {0, 12} it is 0x0FFF, leaving 0xF000. A refused or empty write must
    // leave 0xFFFF.
    const uint32_t cleared = c.in_range && c.count > 0 ? ((1u << c.count) - 1u) << c.first : 0u;
    EXPECT_EQ(OutputWord(), static_cast<uint16_t>(0xFFFF & ~cleared)) << c.first << "," << c.count;
  }
}

TEST_F(DigitalIo, MultiBitWriteTakesBitIOfTheValueAndPausesOnce) {
  SetOutputWord(0xF00F);
  const uint32_t start = NowMillis();
  int32_t err = 7;
  EXPECT_EQ(drive.DoPutMulti(4, 4, 0xFFF5, &err), 1);  // only the low 4 bits of the value count
  // Bits 4 to 7 take the 5, while the F at the top and the F at the bottom stay: the write merges
  // into the word and does not replace it.
  EXPECT_EQ(OutputWord(), 0xF05F);
  EXPECT_EQ(err, 0);
  // The pause after a write passes on the virtual clock, so it can be measured exactly. As start
  // is read just once, the later figures are running totals: 5, then 10, then still 10 after the
  // refused write.
  EXPECT_EQ(NowMillis() - start, 5u);

  EXPECT_EQ(drive.DoPutMulti(0, 0, 0xFFFF, &err), 1);  // nothing changes, still a pause
  EXPECT_EQ(OutputWord(), 0xF05F);
  EXPECT_EQ(NowMillis() - start, 10u);

  EXPECT_EQ(drive.DoPutMulti(1, 12, 0, &err), 0);  // refused before any pause
  EXPECT_EQ(NowMillis() - start, 10u);
}

TEST_F(DigitalIo, SingleBitsReadAndWriteTheWords) {
  // Bits 0 and 15 are set, the two ends of the word, with a clear bit 1 beside them to catch a
  // read that is off by one.
  SetInputWord(0x8001);
  int32_t err = 42;
  EXPECT_EQ(drive.DiGetOne(0, &err), 1);
  EXPECT_EQ(drive.DiGetOne(1, &err), 0);
  EXPECT_EQ(drive.DiGetOne(15, &err), 1);
  EXPECT_EQ(err, 42) << "a successful single-bit read keeps the caller's code";

  const uint32_t start = NowMillis();
  EXPECT_EQ(drive.DoPutOne(3, 1, &err), 1);
  EXPECT_EQ(NowMillis() - start, 5u);
  EXPECT_EQ(drive.DoGetOne(3, &err), 1) << "read back from the output word, not the drive";
  EXPECT_EQ(drive.DoPutOne(11, -7, &err), 1);  // any nonzero flag sets
  // Bit 3 is 0x0008 and bit 11 is 0x0800. The fake's image starts zeroed, so these two writes
  // account for the whole word, and clearing bit 3 afterwards must leave bit 11 set.
  EXPECT_EQ(OutputWord(), 0x0808);
  EXPECT_EQ(drive.DoPutOne(3, 0, &err), 1);
  EXPECT_EQ(OutputWord(), 0x0800);
  EXPECT_EQ(err, 42);
}

TEST_F(DigitalIo, OutputBitsTwelveToFifteenLieInTheWordAndAreUsable) {
  // The word has 16 bits; only its first 12 drive outputs, but a single bit is not compared with
  // the channel count.
  SetOutputWord(0);
  int32_t err = 42;
  for (int32_t bit = 12; bit <= 15; ++bit) {
    EXPECT_EQ(drive.DoGetOne(bit, &err), 0) << bit;
    EXPECT_EQ(drive.DoPutOne(bit, 1, &err), 1) << bit;
    EXPECT_EQ(drive.DoGetOne(bit, &err), 1) << bit;
  }
  // The four writes add up: 0x1000 + 0x2000 + 0x4000 + 0x8000 = 0xF000. Clearing bit 15 then takes
  // away 0x8000 and leaves 0x7000.
  EXPECT_EQ(OutputWord(), 0xF000);
  EXPECT_EQ(drive.DoPutOne(15, 0, &err), 1);
  EXPECT_EQ(OutputWord(), 0x7000);
  EXPECT_EQ(err, 42);
}

TEST_F(DigitalIo, SingleBitsBeyondTheirWordFailWithBitRange) {
  struct Case {
    const char* name;
    std::function<int32_t(int32_t*)> call;
  };
  // Each call is wrapped with its error pointer left open, so the loop can make it once with an
  // error word and once with null. Bit 31 is tried because it would still be a valid shift of a
  // 32-bit value, though it lies outside the word.
  const Case cases[] = {
      {"DiGetOne 16", [&](int32_t* e) { return drive.DiGetOne(16, e); }},
      {"DiGetOne -1", [&](int32_t* e) { return drive.DiGetOne(-1, e); }},
      {"DoGetOne 16", [&](int32_t* e) { return drive.DoGetOne(16, e); }},
      {"DoGetOne -1", [&](int32_t* e) { return drive.DoGetOne(-1, e); }},
      {"DoPutOne 16", [&](int32_t* e) { return drive.DoPutOne(16, 1, e); }},
      {"DoPutOne 31", [&](int32_t* e) { return drive.DoPutOne(31, 1, e); }},
      {"DoPutOne -1", [&](int32_t* e) { return drive.DoPutOne(-1, 1, e); }},
  };
  // Opposite fillings make a slip visible: a read that got through could find a set input bit, and
  // a write that got through would leave a bit in the zeroed output word.
  SetInputWord(0xFFFF);
  SetOutputWord(0);
  const uint32_t start = NowMillis();
  for (const Case& c : cases) {
    int32_t err = 0;
    EXPECT_EQ(c.call(&err), 0) << c.name;
    EXPECT_EQ(err, ErrBitRange) << c.name;
    EXPECT_EQ(c.call(nullptr), 0) << c.name;
  }
  EXPECT_EQ(OutputWord(), 0);
  // The clock has not moved, so a refused single-bit write does not pause either.
  EXPECT_EQ(NowMillis(), start);
}

TEST_F(DigitalIo, MissingWordsReportTheirImage) {
  // The drive has already been found by now. Withholding the buffers still takes effect, because
  // the accessors ask the SDK for the buffer at each call and do not keep a pointer.
  fake.give_outputs = false;
  fake.give_inputs = false;
  struct Case {
    const char* name;
    std::function<int32_t(int32_t*)> call;
    int32_t code;
  };
  // When two things are wrong, the range code wins: 17 inputs or output bit 16 give ErrBitRange
  // even with no image. Output bits 12 and 15 lie within the word for single-bit calls, so there
  // the missing image is what gets reported.
  const Case cases[] = {
      {"DiGetOne", [&](int32_t* e) { return drive.DiGetOne(0, e); }, ErrInImage},
      {"DiGetMulti", [&](int32_t* e) { return drive.DiGetMulti(0, 16, e); }, ErrInImage},
      {"DiGetMulti 17", [&](int32_t* e) { return drive.DiGetMulti(0, 17, e); }, ErrBitRange},
      {"DoGetOne", [&](int32_t* e) { return drive.DoGetOne(0, e); }, ErrOutImage},
      {"DoGetMulti", [&](int32_t* e) { return drive.DoGetMulti(0, 12, e); }, ErrOutImage},
      {"DoPutOne", [&](int32_t* e) { return drive.DoPutOne(3, 1, e); }, ErrOutImage},
      {"DoGetOne 12", [&](int32_t* e) { return drive.DoGetOne(12, e); }, ErrOutImage},
      {"DoPutOne 15", [&](int32_t* e) { return drive.DoPutOne(15, 1, e); }, ErrOutImage},
      {"DoPutOne 16", [&](int32_t* e) { return drive.DoPutOne(16, 1, e); }, ErrBitRange},
      {"DoPutMulti", [&](int32_t* e) { return drive.DoPutMulti(0, 12, 1, e); }, ErrOutImage},
  };
  for (const Case& c : cases) {
    int32_t err = 0;
    EXPECT_EQ(c.call(&err), 0) << c.name;
    EXPECT_EQ(err, c.code) << c.name;
  }
}

TEST(DigitalIoWithoutDrive, ReportsMissingWordsNotAMissingDrive) {
  FakeDriveSdk fake;
  // The codes must be cleared before the drive is constructed, since the search runs in its
  // constructor. The I/O calls then report a missing image, where an axis call such as GetSvon
  // reports ErrDriveNotFound.
  fake.product_codes.clear();
  const SixAxisDrive drive;
  int32_t err = 0;
  EXPECT_EQ(drive.DiGetOne(0, &err), 0);
  EXPECT_EQ(err, ErrInImage);
  EXPECT_EQ(drive.DoPutOne(0, 1, &err), 0);
  EXPECT_EQ(err, ErrOutImage);
  EXPECT_EQ(drive.DiGetMulti(0, 17, &err), 0);
  EXPECT_EQ(err, ErrBitRange) << "the range is tested before the word";
  EXPECT_EQ(drive.DiGetMulti(0, 16, &err), 0);
  EXPECT_EQ(err, ErrInImage);
}

}  // namespace
}  // namespace drive_test
