// Measures how punctually the simulated controller's real-time bus thread runs its cycles: loads
// ZerkaEcatSdk.DLL from beside the program, opens the device with the built-in configuration (real
// time, 1 ms cycle), watches the cycle counter for a few seconds and prints how late each cycle
// was seen against the bus's own schedule (its phase on the 1 ms grid of deadlines), how far apart
// consecutive cycles came, and how many deadlines the thread dropped because it woke a whole
// period late. Run it on the machine (or under Wine) to be judged:
//   bus_jitter [seconds]
// A cycle's lateness includes the watcher's own delay in noticing it, so the figures are an upper
// bound of the bus thread's.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/run_figures.h"
#include "platform/winapi/dynamic_library.h"

namespace {

using LoadDevice = uint8_t (*)(int32_t* err);
using UnloadDevices = int32_t (*)(int32_t);
using CycleCount = uint64_t (*)();
using CycleMicros = uint32_t (*)();
using run_figures::Percentile;

template <typename Function>
Function Resolve(HMODULE library, const char* name) {
  // Through void (*)(), which converts to any function type without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<double> run_seconds = run_figures::SecondsArgument(argc, argv, 5.0, 600.0);
  if (!run_seconds) {
    std::fprintf(stderr, "usage: bus_jitter [seconds, 0 < s <= 600]\n");
    return 2;
  }
  const double seconds = *run_seconds;
  HMODULE library = platform::LoadLibraryOutsideCurrentDirectory("ZerkaEcatSdk.DLL");
  if (library == nullptr) {
    std::fprintf(stderr, "ZerkaEcatSdk.DLL not found beside the program\n");
    return 1;
  }
  const auto load_device = Resolve<LoadDevice>(library, "ecGn_LoadDevice");
  const auto unload_devices = Resolve<UnloadDevices>(library, "ecGn_UnloadDevices");
  const auto cycle_count = Resolve<CycleCount>(library, "zsim_CycleCount");
  const auto cycle_micros = Resolve<CycleMicros>(library, "zsim_CycleMicros");
  if (!load_device || !unload_devices || !cycle_count || !cycle_micros) {
    std::fprintf(stderr, "the library is not the simulated controller\n");
    return 1;
  }
  int32_t error = 0;
  if (load_device(&error) == 0) {
    std::fprintf(stderr, "ecGn_LoadDevice failed: %d\n", static_cast<int>(error));
    return 1;
  }
  const double period = cycle_micros();

  using Clock = std::chrono::steady_clock;
  struct Seen {
    uint64_t cycle;
    double micros;
  };
  std::vector<Seen> seen;
  seen.reserve(static_cast<std::size_t>(seconds * 1e6 / period) + 16);
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  uint64_t last = cycle_count();
  const uint64_t first = last;
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    const uint64_t cycle = cycle_count();
    if (cycle != last) {
      seen.push_back({cycle, std::chrono::duration<double, std::micro>(now - start).count()});
      last = cycle;
    } else {
      std::this_thread::yield();
    }
  }
  const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  unload_devices(0);
  FreeLibrary(library);

  if (seen.size() < 2) {
    std::fprintf(stderr, "the bus ran %zu cycles\n", seen.size());
    return 1;
  }
  // The bus's deadlines lie on a fixed grid of one period; a cycle woken a period or more late
  // makes the thread drop the deadlines it missed. So each cycle's lateness is its phase on the
  // grid, measured from the grid's origin: the point just after the widest gap of the phases seen,
  // where the most punctual cycles fall.
  std::vector<double> phase;
  phase.reserve(seen.size());
  for (const Seen& s : seen) phase.push_back(std::fmod(s.micros, period));
  std::sort(phase.begin(), phase.end());
  double origin = phase.front();
  double widest_gap = phase.front() + period - phase.back();
  for (std::size_t i = 1; i < phase.size(); ++i) {
    if (phase[i] - phase[i - 1] > widest_gap) {
      widest_gap = phase[i] - phase[i - 1];
      origin = phase[i];
    }
  }
  std::vector<double> late;
  std::vector<double> interval;
  late.reserve(seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    late.push_back(std::fmod(std::fmod(seen[i].micros, period) - origin + period, period));
    if (i > 0 && seen[i].cycle == seen[i - 1].cycle + 1) {
      interval.push_back(seen[i].micros - seen[i - 1].micros);
    }
  }
  std::sort(late.begin(), late.end());
  std::sort(interval.begin(), interval.end());
  const uint64_t ran = last - first;
  std::printf("cycle %.0f us, %.2f s: %" PRIu64
              " cycles run of %.0f due (%.1f %% dropped), %zu seen\n",
              period, elapsed / 1e6, ran, elapsed / period,
              100.0 * (1.0 - static_cast<double>(ran) / (elapsed / period)), seen.size());
  std::printf("late against the schedule: p50 %.0f us, p99 %.0f us, max %.0f us\n",
              Percentile(late, 0.5), Percentile(late, 0.99), late.back());
  if (!interval.empty()) {
    std::printf("cycle to cycle: p50 %.0f us, p99 %.0f us, max %.0f us\n",
                Percentile(interval, 0.5), Percentile(interval, 0.99), interval.back());
  }
  return 0;
}
