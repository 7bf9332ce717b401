// The process images: where each axis's record lies, outputs acting only in Op, and the digital
// I/O wiring.
#include <gtest/gtest.h>

#include "cia402/pdo_field.h"
#include "drive_fixture.h"

namespace zsim::testing {
namespace {

// The pattern keeps to bits 0 to 11, the wired ones. The first step only delivers the outputs, so
// the inputs still read zero after it, and the second brings them back.
TEST(DigitalIo, OutputsComeBackOnInputsOneCycleLater) {
  DriveRig rig;
  rig.SetDigitalOutputs(0x0A5C);
  rig.Step();
  EXPECT_EQ(rig.DigitalInputs(), 0);
  rig.Step();
  EXPECT_EQ(rig.DigitalInputs(), 0x0A5C);
}

TEST(DigitalIo, OnlyOutputsZeroToElevenAreWiredAndInputsTwelveToFifteenComeFromTheSettings) {
  DriveRig rig(nlohmann::json::parse(R"({"digital_inputs": [12, 15]})"));
  rig.SetDigitalOutputs(0xFFFF);
  rig.Step(2);
  // The twelve wired outputs give 0x0FFF and the two configured inputs add 0x9000. Bits 13 and 14
  // stay low although their outputs are set.
  EXPECT_EQ(rig.DigitalInputs(), 0x9FFF);
}

TEST(DigitalIo, OutputsDoNotActOutsideOp) {
  DriveRig rig;
  rig.SetDigitalOutputs(0x0003);
  rig.Step(3, AlState::kSafeOp);
  EXPECT_EQ(rig.DigitalInputs(), 0);
  ASSERT_EQ(rig.Write<uint16_t>(0x2010, 0, 0x0100), 0u);  // safe output pattern
  rig.Step(1, AlState::kSafeOp);
  // One cycle is enough here because the pattern was written by SDO and did not have to arrive
  // through the process image. The loopback carries the safe pattern, not the commanded 0x0003.
  EXPECT_EQ(rig.DigitalInputs(), 0x0100);
}

TEST(DigitalIo, LoopbackAndInversionFollowTheirObjects) {
  DriveRig rig;
  rig.SetDigitalOutputs(0x0001);
  ASSERT_EQ(rig.Write<uint8_t>(0x2015, 0, 0), 0u);
  ASSERT_EQ(rig.Write<uint16_t>(0x2011, 0, 0x8000), 0u);
  rig.Step(2);
  // With the loopback off, output 0 no longer reaches its input, so all inputs are low and the
  // inversion mask alone shows as bit 15.
  EXPECT_EQ(rig.DigitalInputs(), 0x8000);
}

TEST(ProcessImage, EachAxisHasItsOwnPackedRecord) {
  DriveRig rig;
  rig.SetMode(6, cia402::mode::kProfileVelocity);
  rig.SetControlWord(6, cia402::cw::kEnableOperationCommand);
  rig.SetTargetVelocity(6, 3000);
  // This leaves ample time for the enable walk and the ramp, which takes 30 ms to 3000 counts/s at
  // the default 100000 counts/s².
  rig.Step(200);
  // Axis 6's record ends at byte 65 of each image; no other axis moved.
  EXPECT_EQ(rig.ModeDisplay(6), cia402::mode::kProfileVelocity);
  EXPECT_EQ(rig.VelocityActual(6), 3000);
  EXPECT_EQ(rig.Status(6) & 0x6F, 0x27);
  for (int axis = 1; axis <= 5; ++axis) {
    EXPECT_EQ(rig.Status(axis), 0x0250) << axis;
    EXPECT_EQ(rig.VelocityActual(axis), 0) << axis;
  }
  EXPECT_EQ(rig.DigitalInputs(), 0);
}

TEST(ProcessImage, ControlWordIsIgnoredOutsideOp) {
  DriveRig rig;
  rig.SetControlWord(1, cia402::cw::kEnableOperationCommand);
  rig.Step(20, AlState::kSafeOp);
  EXPECT_EQ(rig.Status(1), 0x0250);
  EXPECT_EQ(rig.Read<uint16_t>(cia402::obj::kControlWord, 0), 0);  // nothing received
}

}  // namespace
}  // namespace zsim::testing
