// The panel's pure rules: the addressing of a panel axis number, the AL state in words and the
// status word in words; which refresh failures are boxed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panel/al_state_text.h"
#include "panel/axis_addressing.h"
#include "panel/refresh_failure_filter.h"
#include "panel/status_word_text.h"

namespace {

struct AlStateCase {
  int32_t value;
  const char* text;
};

TEST(AlStateText, NamesTheStateAndTheErrorFlagAndIgnoresHigherBits) {
  const AlStateCase cases[] = {
      {0x00, "Disconnected"},
      {0x01, "Initial"},
      {0x02, "PreOP"},
      {0x03, "Bootstrap"},
      {0x04, "SafeOP"},
      {0x08, "OP"},
      {0x14, "SafeOP(Error)"},
      {0x28, "OP"},
      {0x05, "Unknown State"},
      {0x10, "Disconnected(Error)"},
      {-1, "Unknown State(Error)"},
  };
  for (const AlStateCase& c : cases) {
    char buffer[50];
    std::memset(buffer, 'x', sizeof(buffer));
    FormatAlState(c.value, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, c.text) << "value " << c.value;
  }
}

TEST(AlStateText, CutsTheTextToTheBufferAndAlwaysTerminatesIt) {
  struct Case {
    uint32_t length;
    const char* text;
  };
  const Case cases[] = {{10, "Bootstrap"}, {9, "Bootstra"}, {2, "B"}, {1, ""}};
  for (const Case& c : cases) {
    char buffer[12];
    std::memset(buffer, 'x', sizeof(buffer));
    FormatAlState(3, buffer, c.length);
    EXPECT_STREQ(buffer, c.text) << "length " << c.length;
    EXPECT_EQ(buffer[c.length], 'x') << "wrote past length " << c.length;
  }
}

TEST(AlStateText, WritesNothingWithoutRoomForTheTerminator) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  FormatAlState(8, buffer, 0);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

struct AddressCase {
  const char* situation;
  int32_t n;
  int32_t axis_count;
  int32_t drive_axis_count;
  AxisKind kind;
  int32_t d;
};

TEST(ResolveAxis, AppliesTheAddressingRule) {
  const AddressCase cases[] = {
      {"nothing selected", kNoAxisSelected, 9, 6, AxisKind::kNone, 0},
      {"nothing selected, no axes", kNoAxisSelected, 0, 0, AxisKind::kNone, 0},
      {"no SDK axes: 1 is drive axis 1", 1, 6, 6, AxisKind::kDrive, 1},
      {"no SDK axes: 6 is drive axis 6", 6, 6, 6, AxisKind::kDrive, 6},
      {"SDK axes 1-3: 3 is an SDK axis", 3, 9, 6, AxisKind::kSdk, 0},
      {"SDK axes 1-3: 4 is drive axis 1", 4, 9, 6, AxisKind::kDrive, 1},
      {"SDK axes 1-3: 9 is drive axis 6", 9, 9, 6, AxisKind::kDrive, 6},
      {"SDK axes 0-2: 0 is an SDK axis", 0, 9, 6, AxisKind::kSdk, 0},
      {"SDK axes 1 and 9 with the drive: 9 would be drive axis 7", 9, 8, 6, AxisKind::kInvalidDrive,
       7},
      {"SDK axis 100 alone with the drive: drive axis 99", 100, 7, 6, AxisKind::kInvalidDrive, 99},
      {"no drive, SDK axis 7 alone: a drive number, left to the absent drive", 7, 1, 0,
       AxisKind::kDrive, 6},
      {"no drive, SDK axis 100 alone", 100, 1, 0, AxisKind::kDrive, 99},
      {"no drive, SDK axes 1 and 2", 2, 2, 0, AxisKind::kSdk, 0},
  };
  for (const AddressCase& c : cases) {
    const AxisTarget target = ResolveAxis(c.n, c.axis_count, c.drive_axis_count);
    EXPECT_EQ(target.kind, c.kind) << c.situation;
    EXPECT_EQ(target.n, c.n) << c.situation;
    EXPECT_EQ(target.d, c.d) << c.situation;
  }
}

TEST(DescribeStatusWord, GivesThePowerStateThenTheOtherSetBits) {
  struct Case {
    uint16_t status;
    const char* text;
  };
  const Case cases[] = {
      {0x0637, "Operation enabled; target reached; remote"},
      {0x0237, "Operation enabled; remote"},
      {0x0250, "Switch on disabled; remote"},
      {0x0231, "Ready to switch on; remote"},
      {0x0233, "Switched on; remote"},
      {0x0217, "Quick stop active; remote"},
      {0x0008, "Fault"},
      {0x00AF, "Fault reaction active; warning"},
      {0x0000, "Not ready to switch on"},
      {0x3C27,
       "Operation enabled; mode-specific bit 13; mode-specific bit 12; "
       "internal limit active; target reached"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeStatusWord(c.status), c.text) << std::hex << c.status;
  }
}

}  // namespace

namespace {

TEST(RefreshFailureFilter, BoxesAFailureOnceUntilItSucceedsOrFailsDifferently) {
  RefreshFailureFilter filter;
  struct Step {
    const char* what;
    std::size_t read;
    bool ok;
    int32_t axis;
    int32_t code;
    bool boxed;
  };
  const Step steps[] = {
      {"first failure", 1, false, 1, -5, true},
      {"the same again", 1, false, 1, -5, false},
      {"and again", 1, false, 1, -5, false},
      {"another read, same failure", 2, false, 1, -5, true},
      {"another code", 1, false, 1, -6, true},
      {"another axis", 1, false, 2, -6, true},
      {"a success in between", 1, true, 2, 0, false},
      {"the old failure is new again", 1, false, 2, -6, true},
  };
  for (const Step& step : steps) {
    if (step.ok) {
      filter.Succeeded(step.read);
      continue;
    }
    EXPECT_EQ(filter.IsNewFailure(step.read, step.axis, step.code), step.boxed) << step.what;
  }
}

}  // namespace
