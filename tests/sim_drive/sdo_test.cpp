// The drive's object dictionary over SDO: the objects the program uses with their sizes, the
// abort codes, per-axis addressing and the manufacturer objects.
#include <algorithm>

#include <gtest/gtest.h>

#include "drive_fixture.h"

namespace zsim::testing {
namespace {

namespace obj = cia402::obj;
namespace abort_code = cia402::abort_code;
using cia402::AxisObject;

// The size is the exact length of the object in bytes, since the test also tries one byte less and
// four more.
struct ObjectSize {
  uint16_t index;
  uint8_t sub;
  std::size_t size;
};

// Every object the program reads by SDO, with the size it reads.
class ProgramObject : public ::testing::TestWithParam<ObjectSize> {};

TEST_P(ProgramObject, UploadsWithTheProgramsSizeOnEveryAxisAndRefusesSmallerBuffers) {
  const ObjectSize& o = GetParam();
  DriveRig rig;
  // Objects from 0x6000 up exist once per axis, at an index that AxisObject shifts. Those below
  // belong to the whole drive and are read once; where they hold values per axis, the sub-index
  // selects it, as in 0x200B:6.
  const bool per_axis = o.index >= 0x6000;
  for (int axis = 1; axis <= (per_axis ? 6 : 1); ++axis) {
    const uint16_t index = per_axis ? AxisObject(o.index, axis) : o.index;
    std::vector<uint8_t> data(o.size);
    EXPECT_EQ(rig.Drive().SdoUpload(index, o.sub, data), 0u)
        << std::hex << index << ":" << int{o.sub};
    // A one-byte object is left out, because the next smaller buffer would be empty.
    if (o.size > 1) {
      std::vector<uint8_t> small(o.size - 1);
      EXPECT_EQ(rig.Drive().SdoUpload(index, o.sub, small), abort_code::kLengthMismatch);
    }
    // A larger buffer gets the object's own bytes at its start and nothing more.
    std::vector<uint8_t> large(o.size + 4, 0xA5);
    EXPECT_EQ(rig.Drive().SdoUpload(index, o.sub, large), 0u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), large.begin()));
    // The filler byte just past the object must survive, which shows that the upload does not
    // write beyond the object's size.
    EXPECT_EQ(large[o.size], 0xA5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ObjectMap, ProgramObject,
    ::testing::Values(ObjectSize{0x605A, 0, 2}, ObjectSize{0x605D, 0, 2}, ObjectSize{0x6062, 0, 4},
                      ObjectSize{0x6064, 0, 4}, ObjectSize{0x606B, 0, 4}, ObjectSize{0x606C, 0, 4},
                      ObjectSize{0x607D, 1, 4}, ObjectSize{0x607D, 2, 4}, ObjectSize{0x607E, 0, 1},
                      ObjectSize{0x607F, 0, 4}, ObjectSize{0x6081, 0, 4}, ObjectSize{0x6083, 0, 4},
                      ObjectSize{0x6084, 0, 4}, ObjectSize{0x6098, 0, 2}, ObjectSize{0x6099, 1, 4},
                      ObjectSize{0x6099, 2, 4}, ObjectSize{0x609A, 0, 4}, ObjectSize{0x60FF, 0, 4},
                      ObjectSize{0x100A, 0, 8}, ObjectSize{0x200A, 1, 2}, ObjectSize{0x200B, 6, 1},
                      ObjectSize{0x2010, 0, 2}, ObjectSize{0x2011, 0, 2}, ObjectSize{0x2012, 0, 2},
                      ObjectSize{0x2015, 0, 1}, ObjectSize{0x2022, 0, 1}, ObjectSize{0x2030, 1, 4},
                      ObjectSize{0x2031, 6, 2}, ObjectSize{0x2032, 1, 1},
                      ObjectSize{0x20F0, 0, 2}));

// One download and the abort code it must get. The data is the raw value, low byte first. The
// description doubles as the test's name, so two entries must not become equal once punctuation
// turns into underscores.
struct AbortCase {
  const char* what;
  uint16_t index;
  uint8_t sub;
  std::vector<uint8_t> data;
  uint32_t abort;
};

class SdoAbort : public ::testing::TestWithParam<AbortCase> {};

TEST_P(SdoAbort, DownloadIsRefusedWithTheDrivesCode) {
  const AbortCase& c = GetParam();
  DriveRig rig;
  EXPECT_EQ(rig.Drive().SdoDownload(c.index, c.sub, c.data), c.abort) << c.what;
}

// Where the object exists and the length is not the point, the data has the right size, so that
// the refusal comes from the rule named in the entry. The peak current bytes 0xB9, 0x0B are 0x0BB9
// = 3001, one step above 300 % in units of 0.1 %. Index 0x6864 is the position actual of axis 2,
// 0x6064 + 0x800, so that entry also covers an axis other than the first.
INSTANTIATE_TEST_SUITE_P(
    Codes, SdoAbort,
    ::testing::Values(
        AbortCase{"no such object", 0x5000, 0, {1, 0}, abort_code::kObjectMissing},
        AbortCase{"axis 7 does not exist",
                  AxisObject(0x6081, 7),
                  0,
                  {1, 0, 0, 0},
                  abort_code::kObjectMissing},
        AbortCase{"no such sub-index", 0x6099, 3, {1, 0, 0, 0}, abort_code::kSubIndexMissing},
        AbortCase{"wrong length", 0x6081, 0, {1, 0}, abort_code::kLengthMismatch},
        AbortCase{"homing method is two bytes", 0x6098, 0, {17}, abort_code::kLengthMismatch},
        AbortCase{"status word is read-only", 0x6041, 0, {0, 0}, abort_code::kReadOnly},
        AbortCase{"position actual is read-only", 0x6864, 0, {0, 0, 0, 0}, abort_code::kReadOnly},
        AbortCase{"entry count is read-only", 0x607D, 0, {2}, abort_code::kReadOnly},
        AbortCase{"0x2030 is read-only", 0x2030, 1, {0, 0, 0, 0}, abort_code::kReadOnly},
        AbortCase{"0x2031 is read-only", 0x2031, 1, {0, 0}, abort_code::kReadOnly},
        AbortCase{"0x2022 is read-only", 0x2022, 0, {0}, abort_code::kReadOnly},
        AbortCase{"unsupported homing method", 0x6098, 0, {19, 0}, abort_code::kValueRange},
        AbortCase{"unsupported quick stop option", 0x605A, 0, {3, 0}, abort_code::kValueRange},
        AbortCase{"unsupported halt option", 0x605D, 0, {0, 0}, abort_code::kValueRange},
        AbortCase{"zero acceleration", 0x6083, 0, {0, 0, 0, 0}, abort_code::kValueRange},
        AbortCase{"peak current over 300 %", 0x200A, 1, {0xB9, 0x0B}, abort_code::kValueRange},
        AbortCase{"target velocity comes by process data",
                  0x60FF,
                  0,
                  {0, 0, 0, 0},
                  abort_code::kMappedToProcessData}),
    [](const ::testing::TestParamInfo<AbortCase>& param_info) {
      std::string name = param_info.param.what;
      for (char& ch : name) {
        // Replaces what GoogleTest does not accept in a name, so "0x2030 is read-only" becomes
        // "0x2030_is_read_only". A leading digit does no harm because the name is only a suffix.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(Sdo, UploadOfAMissingObjectOrSubIndexAborts) {
  DriveRig rig;
  std::array<uint8_t, 4> data{};
  EXPECT_EQ(rig.Drive().SdoUpload(0x5000, 0, data), abort_code::kObjectMissing);
  // Object 0x607D exists but ends at sub-index 2, so the abort has to name the sub-index and not
  // the object.
  EXPECT_EQ(rig.Drive().SdoUpload(0x607D, 3, data), abort_code::kSubIndexMissing);
}

// Other tests rely on these values without setting them, for example for ramps of 100 ms to 10000
// counts/s. A changed default can therefore break expectations in the motion tests as well.
TEST(Sdo, DefaultsANewcomerCanMoveWith) {
  DriveRig rig;
  EXPECT_EQ(rig.Read<uint32_t>(obj::kProfileVelocity, 0), 10000u);
  EXPECT_EQ(rig.Read<uint32_t>(obj::kProfileAcceleration, 0), 100000u);
  EXPECT_EQ(rig.Read<uint32_t>(obj::kProfileDeceleration, 0), 100000u);
  EXPECT_EQ(rig.Read<uint32_t>(obj::kQuickStopDeceleration, 0), 1000000u);
  EXPECT_EQ(rig.Read<int16_t>(obj::kQuickStopOptionCode, 0), 2);
  EXPECT_EQ(rig.Read<int16_t>(obj::kHaltOptionCode, 0), 1);
  // Bit n stands for mode n + 1, so bits 0, 2 and 5 are profile position (1), profile velocity (3)
  // and homing (6).
  EXPECT_EQ(rig.Read<uint32_t>(obj::kSupportedModes, 0), 0x25u);
  EXPECT_EQ(rig.Read<uint32_t>(obj::kIdentity + 0, 2), cia402::kSixAxisProductCode);
}

// Each axis's objects lie 0x800 above those of the axis before. Axis 2 has its profile velocity at
// 0x6881 and axis 6 at 0x6081 + 5 * 0x800 = 0x8881. The literal indices in the reads check that
// arithmetic independently of AxisObject.
TEST(Sdo, PerAxisObjectsAreIndependent) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<uint32_t>(AxisObject(obj::kProfileVelocity, 2), 0, 2222u), 0u);
  ASSERT_EQ(rig.Write<uint32_t>(AxisObject(obj::kProfileVelocity, 6), 0, 6666u), 0u);
  EXPECT_EQ(rig.Read<uint32_t>(0x6081, 0), 10000u);
  EXPECT_EQ(rig.Read<uint32_t>(0x6881, 0), 2222u);
  EXPECT_EQ(rig.Read<uint32_t>(0x8881, 0), 6666u);
}

TEST(Sdo, HomingMethodTravelsAsSignedSixteenBits) {
  DriveRig rig;
  // The bytes are written out by hand so that the byte order is tested too: low byte first they
  // form 0xFFFC, which is -4 as a signed 16-bit value.
  const std::array<uint8_t, 2> minus_four = {0xFC, 0xFF};
  ASSERT_EQ(rig.Drive().SdoDownload(obj::kHomingMethod, 0, minus_four), 0u);
  EXPECT_EQ(rig.Read<int16_t>(obj::kHomingMethod, 0), -4);
  EXPECT_EQ(rig.Write<int16_t>(obj::kHomingMethod, 0, 28), 0u);
  EXPECT_EQ(rig.Read<int16_t>(obj::kHomingMethod, 0), 28);
}

TEST(Sdo, SoftwareVersionIsEightBytes) {
  DriveRig rig;
  std::array<uint8_t, 8> version{};
  ASSERT_EQ(rig.Drive().SdoUpload(obj::kSoftwareVersion, 0, version), 0u);
  // The eight characters fill the object completely and no terminating zero follows, so the string
  // is built from the range and not from a pointer.
  EXPECT_EQ(std::string(version.begin(), version.end()), "V1.02.07");
}

TEST(Sdo, ReadOnlyManufacturerObjectsFollowTheDrive) {
  DriveRig rig;
  EXPECT_EQ(rig.Read<uint8_t>(0x2022, 0), 0);
  EXPECT_EQ(rig.Read<uint16_t>(0x2031, 2), 0);
  rig.Enable(2, cia402::mode::kProfileVelocity);
  rig.Enable(5, cia402::mode::kProfileVelocity);
  // One bit per enabled axis, with axis 1 in bit 0: axes 2 and 5 give 0x02 + 0x10 = 0x12.
  EXPECT_EQ(rig.Read<uint8_t>(0x2022, 0), 0x12);
  EXPECT_EQ(rig.Read<uint16_t>(0x2031, 2), 20);  // holding current, 2 %
  rig.SetTargetVelocity(2, 8000);
  // The ramp to 8000 counts/s takes 80 ms, so after 20 cycles the axis is still accelerating. The
  // current reading depends on that: 20 for holding plus 1000 for the acceleration.
  rig.Step(20);
  EXPECT_EQ(rig.Read<uint16_t>(0x2031, 2), 1020);  // 100000 counts/s² more
  EXPECT_GT(rig.Read<int32_t>(0x2030, 2), 0);      // the actual lags the demand
  ASSERT_EQ(rig.Write<uint16_t>(0x200A, 2, 500), 0u);
  // No cycle runs between the write and this read, so the limit has to apply to the reported
  // current at once.
  EXPECT_EQ(rig.Read<uint16_t>(0x2031, 2), 500);  // capped by the peak current limit
}

// Axis 1 is the enabled one while the changed value belongs to axis 3, so a single enabled axis
// blocks the restore for the whole drive. Writing 0 is accepted even then; only the 1 is refused.
TEST(Sdo, RestoreDefaultsActsOnARisingWriteAndNotWhileEnabled) {
  DriveRig rig;
  ASSERT_EQ(rig.Write<uint32_t>(AxisObject(obj::kProfileVelocity, 3), 0, 1u), 0u);
  ASSERT_EQ(rig.Write<uint8_t>(0x2015, 0, 0), 0u);
  rig.Enable(1, cia402::mode::kProfilePosition);
  EXPECT_EQ(rig.Write<uint16_t>(0x20F0, 0, 0), 0u);
  EXPECT_EQ(rig.Write<uint16_t>(0x20F0, 0, 1), abort_code::kDeviceState);
  rig.SetControlWord(1, 0);
  rig.Step(2);
  // The refused 1 must not have been stored. If it had been, this write would not be a rise from 0
  // and nothing would be restored.
  EXPECT_EQ(rig.Write<uint16_t>(0x20F0, 0, 1), 0u);
  EXPECT_EQ(rig.Read<uint32_t>(AxisObject(obj::kProfileVelocity, 3), 0), 10000u);
  EXPECT_EQ(rig.Read<uint8_t>(0x2015, 0), 1);
  // Staying at 1 does nothing more.
  ASSERT_EQ(rig.Write<uint32_t>(obj::kProfileVelocity, 0, 5u), 0u);
  // The object still holds 1 from the restore, so this write succeeds without an edge and the 5
  // written just before survives. Another restore would need a 0 first.
  EXPECT_EQ(rig.Write<uint16_t>(0x20F0, 0, 1), 0u);
  EXPECT_EQ(rig.Read<uint32_t>(obj::kProfileVelocity, 0), 5u);
}

}  // namespace
}  // namespace zsim::testing
