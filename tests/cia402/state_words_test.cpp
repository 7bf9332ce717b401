// The control-word commands and the status-word patterns against the standard's tables.
#include <cstdint>

#include <gtest/gtest.h>

#include "cia402/cia402.h"

namespace {

using cia402::Command;
using cia402::DecodeCommand;
using cia402::DecodePowerState;
using cia402::EncodeStatus;
using cia402::PowerState;

struct CommandRow {
  uint16_t mask;
  uint16_t value;
  Command command;
};

// The command table: bits 7, 3, 2, 1, 0 under the command's mask. Switch on and disable operation
// are one code.
constexpr CommandRow kCommandTable[] = {
    {0x0087, 0x0006, Command::kShutdown},        {0x008F, 0x0007, Command::kSwitchOn},
    {0x008F, 0x000F, Command::kEnableOperation}, {0x0082, 0x0000, Command::kDisableVoltage},
    {0x0086, 0x0002, Command::kQuickStop},
};

Command FromTable(uint16_t control_word) {
  for (const CommandRow& row : kCommandTable) {
    if ((control_word & row.mask) == row.value) return row.command;
  }
  return Command::kNone;
}

TEST(DecodeCommand, UsualValuesOfTheCommandTable) {
  EXPECT_EQ(DecodeCommand(0x0006), Command::kShutdown);
  EXPECT_EQ(DecodeCommand(0x0007), Command::kSwitchOn);
  EXPECT_EQ(DecodeCommand(0x000F), Command::kEnableOperation);
  EXPECT_EQ(DecodeCommand(0x0000), Command::kDisableVoltage);
  EXPECT_EQ(DecodeCommand(0x0002), Command::kQuickStop);
  EXPECT_EQ(DecodeCommand(0x0080), Command::kNone);      // fault reset
  EXPECT_EQ(DecodeCommand(0x008F), Command::kNone);      // bit 7 wins over every command
  EXPECT_EQ(DecodeCommand(0x000E), Command::kShutdown);  // bit 3 is don't-care for shutdown
  EXPECT_EQ(DecodeCommand(0x000B), Command::kQuickStop);
  EXPECT_EQ(DecodeCommand(0x001F), Command::kEnableOperation);  // mode bits play no part
  EXPECT_EQ(DecodeCommand(0x0105), Command::kDisableVoltage);   // bit 1 clear: halt ignored
}

TEST(DecodeCommand, EveryCombinationOfTheCommandBitsMatchesTheTable) {
  // The table's rows exclude one another, so the decode may test them in any order.
  for (uint16_t bits = 0; bits < 0x100; ++bits) {
    int rows = 0;
    for (const CommandRow& row : kCommandTable) rows += (bits & row.mask) == row.value ? 1 : 0;
    EXPECT_LE(rows, 1) << std::hex << bits;
    for (const int high : {0x0000, 0x0170, 0xFF00}) {
      const auto control_word = static_cast<uint16_t>(bits | high);
      EXPECT_EQ(DecodeCommand(control_word), FromTable(bits)) << std::hex << control_word;
    }
  }
}

struct StatusRow {
  PowerState state;
  uint16_t status;
};

// The state encodings, with voltage enabled and remote as a drive on the bus shows them.
constexpr StatusRow kStatusTable[] = {
    {PowerState::kNotReadyToSwitchOn, 0x0200},  {PowerState::kSwitchOnDisabled, 0x0250},
    {PowerState::kReadyToSwitchOn, 0x0231},     {PowerState::kSwitchedOn, 0x0233},
    {PowerState::kOperationEnabled, 0x0237},    {PowerState::kQuickStopActive, 0x0217},
    {PowerState::kFaultReactionActive, 0x021F}, {PowerState::kFault, 0x0218},
};

TEST(EncodeStatus, EachStateHasItsPatternWithVoltageAndRemote) {
  for (const StatusRow& row : kStatusTable) {
    EXPECT_EQ(EncodeStatus(row.state), row.status) << static_cast<int>(row.state);
  }
}

TEST(EncodeStatus, DecodesBackToTheSameStateWithTheModeBitsSet) {
  for (const StatusRow& row : kStatusTable) {
    EXPECT_EQ(DecodePowerState(EncodeStatus(row.state)), row.state);
    // Warning, target reached, internal limit and the mode's bits 12, 13 leave the state alone.
    const auto with_mode_bits = static_cast<uint16_t>(EncodeStatus(row.state) | 0x3C80);
    EXPECT_EQ(DecodePowerState(with_mode_bits), row.state);
  }
}

TEST(DecodePowerState, StatesOfTheStandardsTableAndTracesOfRealDrives) {
  // Masks 0x4F and 0x6F; values seen on real drives, with and without voltage.
  const StatusRow seen[] = {
      {PowerState::kNotReadyToSwitchOn, 0x0000},  {PowerState::kSwitchOnDisabled, 0x0240},
      {PowerState::kSwitchOnDisabled, 0x0640},    {PowerState::kReadyToSwitchOn, 0x0231},
      {PowerState::kSwitchedOn, 0x0233},          {PowerState::kOperationEnabled, 0x0637},
      {PowerState::kOperationEnabled, 0x0AB7},    {PowerState::kQuickStopActive, 0x1617},
      {PowerState::kFaultReactionActive, 0x021F}, {PowerState::kFault, 0x0208},
  };
  for (const StatusRow& row : seen) {
    EXPECT_EQ(DecodePowerState(row.status), row.state) << std::hex << row.status;
  }
}

}  // namespace
