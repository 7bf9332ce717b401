// Finding the drive, its identity and counts, and the accessors of its process-image records.
#include <gtest/gtest.h>

#include <optional>

#include "cia402/pdo_field.h"
#include "drive/six_axis_drive.h"
#include "fake_drive_sdk.h"

namespace drive_test {
namespace {

constexpr uint32_t kDrive = cia402::kSixAxisProductCode;
constexpr uint32_t kOther = 0x12345678;

// One bus layout and what the search should make of it. An empty found_at means that no slave
// matches, and the test then expects the not-found values from the accessors.
struct SearchCase {
  const char* name;
  int32_t slave_count;
  std::map<int32_t, uint32_t> product_codes;
  std::vector<int32_t> examined;  // slaves whose record is asked for, in order
  std::optional<int32_t> found_at;
};

class DriveSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(DriveSearch, ExaminesSlavesFromOneAndTakesTheFirstMatch) {
  const SearchCase& c = GetParam();
  FakeDriveSdk fake;
  fake.slave_count = c.slave_count;
  fake.product_codes = c.product_codes;
  // Each address is 0x1000 plus the slave number, so the expected address can be computed from
  // found_at for whichever slave matches.
  fake.phys_addrs = {{1, 0x1001}, {2, 0x1002}, {3, 0x1003}, {4, 0x1004}, {5, 0x1005}};

  // The constructor does the whole search. The checks below read what the fake recorded during it.
  const SixAxisDrive drive;

  EXPECT_EQ(fake.scan_calls, 1);
  EXPECT_EQ(fake.product_info_slaves, c.examined);
  // A slave that does not answer leaves the record as it was, so a buffer reused without zeroing
  // would still hold the code of the slave before it and could give a false match.
  for (const auto& record : fake.product_records_on_entry) {
    EXPECT_EQ(record, std::vector<uint8_t>(16, 0)) << "record not zeroed before the call";
  }
  for (bool null_error : fake.product_info_error_null) EXPECT_TRUE(null_error);
  if (c.found_at) {
    // The address is asked for once, for the matching slave alone, and this call does pass an
    // error word, unlike the product queries.
    EXPECT_EQ(fake.phys_addr_slaves, std::vector<uint16_t>{static_cast<uint16_t>(*c.found_at)});
    EXPECT_EQ(fake.phys_addr_error_null, std::vector<bool>{false});
    EXPECT_EQ(drive.GetSlaveIndex(), *c.found_at);
    EXPECT_EQ(drive.GetPhysAddr(), 0x1000 + *c.found_at);
    EXPECT_EQ(drive.GetAxisCount(), 6);
    EXPECT_EQ(drive.GetDiCount(), 16);
    EXPECT_EQ(drive.GetDoCount(), 12);
  } else {
    EXPECT_TRUE(fake.phys_addr_slaves.empty());
    // 0xFFFF stands for "none" in both the slave index and the physical address; the counts fall
    // back to 0.
    EXPECT_EQ(drive.GetSlaveIndex(), 0xFFFF);
    EXPECT_EQ(drive.GetPhysAddr(), 0xFFFF);
    EXPECT_EQ(drive.GetAxisCount(), 0);
    EXPECT_EQ(drive.GetDiCount(), 0);
    EXPECT_EQ(drive.GetDoCount(), 0);
  }
}

// The search runs from 1 to slave_count - 1 and stops at a match. A count of 4 therefore examines
// slaves 1, 2 and 3, and a count of 1 examines none, even with a drive listed at 1. The last
// argument turns each case name into the test's name, so the names must keep to letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Topologies, DriveSearch,
    ::testing::Values(
        SearchCase{"DriveAtThree", 4, {{1, kOther}, {3, kDrive}}, {1, 2, 3}, 3},
        SearchCase{"DriveAtZeroIsNeverExamined", 4, {{0, kDrive}}, {1, 2, 3}, std::nullopt},
        SearchCase{"FirstOfTwoDrivesWins", 6, {{2, kDrive}, {4, kDrive}}, {1, 2}, 2},
        SearchCase{"LastIndexIsBelowTheCount", 3, {{3, kDrive}}, {1, 2}, std::nullopt},
        SearchCase{"NoSlaves", 0, {{1, kDrive}}, {}, std::nullopt},
        SearchCase{"OneSlaveOnly", 1, {{1, kDrive}}, {}, std::nullopt},
        SearchCase{"NegativeCount", -3, {{1, kDrive}}, {}, std::nullopt},
        // Slave 1 writes another code; silent slaves 2 and 3 must not inherit it, nor anything.
        SearchCase{"SilentSlavesDoNotMatch", 4, {{1, kOther}}, {1, 2, 3}, std::nullopt}),
    [](const auto& test_param) { return std::string(test_param.param.name); });

TEST(DriveSearchWithoutSdk, EmptySlotsLeaveTheDriveNotFound) {
  // No fake exists in this test, so a call through a slot would go through a null pointer. The
  // constructor has to notice the empty slots and leave the drive in its not-found state.
  EmptyDriveSlots();
  const SixAxisDrive drive;
  EXPECT_EQ(drive.GetAxisCount(), 0);
  EXPECT_EQ(drive.GetSlaveIndex(), 0xFFFF);
  EXPECT_FALSE(drive.GetAxisOutputImage(0));
  int32_t err = 0;
  EXPECT_EQ(drive.GetSvon(1, &err), 0);
  EXPECT_EQ(err, ErrDriveNotFound);
}

TEST(DriveSearch, PhysicalAddressIsWhateverTheSdkReturned) {
  FakeDriveSdk fake;
  fake.phys_addrs = {{3, 0x2A0BC}};  // wider than 16 bits: only the low half goes to the SDK
  const SixAxisDrive drive;
  // The fake's default product code sits at slave 3. Its address 0x2A0BC loses the upper half when
  // narrowed: 0x2A0BC & 0xFFFF = 0xA0BC.
  EXPECT_EQ(drive.GetSlaveIndex(), 3);
  EXPECT_EQ(drive.GetPhysAddr(), 0xA0BC);
  ASSERT_TRUE(drive.GetDoWord());
  EXPECT_EQ(fake.buffer_calls.back().phys, 0xA0BC);
}

class RecordAccess : public ::testing::Test {
 protected:
  FakeDriveSdk fake;
  SixAxisDrive drive;
};

TEST_F(RecordAccess, AsksTheSdkOnEveryCallAndAddsTheRecordOffset) {
  for (int32_t index = 0; index < 6; ++index) {
    const auto out = drive.GetAxisOutputImage(index);
    const auto in = drive.GetAxisInputImage(index);
    ASSERT_TRUE(out && in);
    // Records are 11 bytes long and the index counts from 0, so index 2 starts at byte 22 and
    // index 5 at byte 55. The I/O word comes right after the sixth, at 6 * 11 = 66.
    EXPECT_EQ(out->Address(), fake.outputs.data() + 11 * index);
    EXPECT_EQ(in->Address(), fake.inputs.data() + 11 * index);
  }
  const auto do_word = drive.GetDoWord();
  const auto di_word = drive.GetDiWord();
  ASSERT_TRUE(do_word && di_word);
  EXPECT_EQ(do_word->Address(), fake.outputs.data() + 66);
  EXPECT_EQ(di_word->Address(), fake.inputs.data() + 66);

  // Six output and six input records plus the two I/O words make 14 buffer requests, so nothing
  // was cached between calls. The loop above asks for the output first, which puts output requests
  // at the even positions.
  ASSERT_EQ(fake.buffer_calls.size(), 14u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(fake.buffer_calls[i], (BufferCall{i % 2 == 0, 0, 0x1003, 0, 0}));
  }
}

TEST_F(RecordAccess, AxisIndexOutsideZeroToFiveYieldsNoneWithoutAskingTheSdk) {
  for (int32_t index : {-1, 6, 7, INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(drive.GetAxisOutputImage(index)) << index;
    EXPECT_FALSE(drive.GetAxisInputImage(index)) << index;
  }
  // The index is tested before the SDK is asked, so a bad one leaves no trace in the call list.
  EXPECT_TRUE(fake.buffer_calls.empty());
}

TEST_F(RecordAccess, WithheldBuffersYieldNone) {
  fake.give_outputs = false;
  fake.give_inputs = false;
  EXPECT_FALSE(drive.GetAxisOutputImage(0));
  EXPECT_FALSE(drive.GetAxisInputImage(0));
  EXPECT_FALSE(drive.GetDoWord());
  EXPECT_FALSE(drive.GetDiWord());
}

TEST_F(RecordAccess, FieldsAreLittleEndianAtTheirOffsetsAndAxisSixStopsBeforeTheIoWord) {
  const auto out = drive.GetAxisOutputImage(5);
  ASSERT_TRUE(out);
  // The filler makes a stray write show: bytes 54, 66 and 67 border the record of index 5, which
  // covers bytes 55 to 65, and must still hold 0xEE afterwards.
  fake.outputs.fill(0xEE);
  out->SetControlWord(0x1234);
  out->SetTargetPosition(-2);
  out->SetTargetVelocity(0x0A0B0C0D);
  out->SetModeOfOperation(-3);
  const std::vector<uint8_t> record(fake.outputs.begin() + 55, fake.outputs.begin() + 66);
  // The fields fill the 11 bytes without gaps: control word (2), target position (4), target
  // velocity (4) and mode (1). In two's complement -2 becomes FE FF FF FF and -3 becomes FD.
  EXPECT_EQ(record, (std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x0D, 0x0C, 0x0B,
                                          0x0A, 0xFD}));
  EXPECT_EQ(fake.outputs[54], 0xEE);
  EXPECT_EQ(fake.outputs[66], 0xEE);
  EXPECT_EQ(fake.outputs[67], 0xEE);
}

class NotFound : public ::testing::Test {
 protected:
  // The drive member is initialised through this function so that the product codes are gone
  // before the constructor searches. It relies on fake being declared ahead of drive.
  SixAxisDrive SearchWithoutDrive() {
    fake.product_codes.clear();
    return SixAxisDrive();
  }
  FakeDriveSdk fake;
  SixAxisDrive drive = SearchWithoutDrive();
};

TEST_F(NotFound, AccessorsYieldNoneWithoutAskingTheSdk) {
  // The search itself has already made calls, so the test compares with the count taken here and
  // not with zero.
  const std::size_t calls = fake.TotalCalls();
  EXPECT_FALSE(drive.GetAxisOutputImage(0));
  EXPECT_FALSE(drive.GetAxisInputImage(0));
  EXPECT_FALSE(drive.GetDoWord());
  EXPECT_FALSE(drive.GetDiWord());
  EXPECT_EQ(fake.TotalCalls(), calls);
}

TEST_F(RecordAccess, StatusWordIsCopiedAndTheErrorCodeKept) {
  // StGetMotFlag counts axes from 1, whereas the image accessors count from 0: axis 3 has its
  // record at 2 * 11 = 22, with the status word at its start.
  pdo::Store<uint16_t>(fake.inputs.data(), 2 * 11, 0x1637);
  uint16_t status = 0;
  int32_t err = 55;
  EXPECT_EQ(drive.StGetMotFlag(3, &status, &err), 1);
  EXPECT_EQ(status, 0x1637);
  EXPECT_EQ(err, 55);
}

TEST_F(NotFound, StatusWordFailsWithInImageAndLeavesTheStatus) {
  // The marker value shows that a failed call leaves the caller's status variable untouched.
  uint16_t status = 0xBEEF;
  int32_t err = 0;
  EXPECT_EQ(drive.StGetMotFlag(1, &status, &err), 0);
  EXPECT_EQ(status, 0xBEEF);
  EXPECT_EQ(err, ErrInImage);
  EXPECT_EQ(drive.StGetMotFlag(1, &status, nullptr), 0);
}

}  // namespace
}  // namespace drive_test
