// The panel's pure rules: the addressing of a panel axis number; which refresh failures are boxed.
#include <gtest/gtest.h>

#include "panel/axis_addressing.h"
#include "panel/refresh_failure_filter.h"

namespace {

// One row of the addressing table. With S = axis_count - drive_axis_count, the rows expect an n up
// to S to be an SDK axis and a higher n to be drive axis n - S: for n = 9 of 8 axes with 6 on the
// drive, S = 2 and d = 7.
struct AddressCase {
  const char* situation;
  int32_t n;
  int32_t axis_count;
  int32_t drive_axis_count;
  AxisKind kind;
  // Expected drive axis number counted from 1, or 0 where the target is no drive axis. An
  // out-of-range number is still reported, as in the rows with 7 and 99.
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
    // The number asked for comes back unchanged for every kind, kNoAxisSelected included.
    EXPECT_EQ(target.n, c.n) << c.situation;
    EXPECT_EQ(target.d, c.d) << c.situation;
  }
}

}  // namespace

namespace {

TEST(RefreshFailureFilter, BoxesAFailureOnceUntilItSucceedsOrFailsDifferently) {
  // One filter serves all steps, so each expectation depends on the steps before it and their
  // order matters.
  RefreshFailureFilter filter;
  struct Step {
    const char* what;
    // Failures are remembered per read: read 2 failing with the axis and code that read 1 already
    // reported is still new.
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
    // A success passes on only its read, so the axis, code and boxed values of that step are not
    // used.
    if (step.ok) {
      filter.Succeeded(step.read);
      continue;
    }
    EXPECT_EQ(filter.IsNewFailure(step.read, step.axis, step.code), step.boxed) << step.what;
  }
}

}  // namespace
