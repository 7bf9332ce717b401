// Records the trace of one absolute move of the simulated six-axis drive in stepped mode, as the
// README's plot shows it:
//
//   sim_drive_record_move <trace.csv> [target]     (default target 20000 counts)
//   tools/plot_trace.sh <trace.csv> docs/absolute_move.png
//
// The drive runs with its defaults (profile velocity 10000 counts/s, servo lag 2 ms) except for
// acceleration and deceleration, set by SDO to 25000 counts/s² so that the ramps show, and with its
// own trace option; the master's side is what the program does: enable with 0x000F, profile
// position, target, new-set-point pulse of 5 ms.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "drive_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <trace.csv> [target]\n", argv[0]);
    return 2;
  }
  int32_t target = 20000;
  if (argc == 3) {
    const char* end = argv[2] + std::strlen(argv[2]);
    if (std::from_chars(argv[2], end, target).ptr != end) {
      std::fprintf(stderr, "%s: the target must be an integer, not \"%s\"\n", argv[0], argv[2]);
      return 2;
    }
  }
  try {
    nlohmann::json options;
    options["trace"] = {{"file", argv[1]}, {"axes", {1}}};
    zsim::testing::DriveRig rig(options);
    using cia402::cw::kEnableOperationCommand;
    if (rig.Write<uint32_t>(cia402::obj::kProfileAcceleration, 0, 25000u) != 0 ||
        rig.Write<uint32_t>(cia402::obj::kProfileDeceleration, 0, 25000u) != 0) {
      std::fprintf(stderr, "%s: the drive refused the ramps\n", argv[0]);
      return 1;
    }
    rig.Step(100);
    rig.Enable(1, cia402::mode::kProfilePosition);
    rig.Step(100);
    rig.SetTargetPosition(1, target);
    rig.SetControlWord(1, kEnableOperationCommand | cia402::cw::kNewSetPoint);
    rig.Step(5);
    rig.SetControlWord(1, kEnableOperationCommand);
    const int cycles = rig.StepUntil(
        [&] { return (rig.Status(1) & cia402::sw::kTargetReached) != 0; }, 10 * 60 * 1000);
    rig.Step(300);
    rig.Drive().FlushTrace();
    if (cycles < 0) {
      std::fprintf(stderr, "%s: the move did not reach its target\n", argv[0]);
      return 1;
    }
    std::printf("moved to %d in %d ms; trace in %s\n", target, cycles + 5, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
