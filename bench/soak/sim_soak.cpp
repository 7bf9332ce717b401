// A long real-time run of the simulated controller as the panel would load it: the default
// network in real time at 1 ms, the six-axis drive's six axes enabled in profile velocity with the
// direction reversing every second of bus time (so that the motion stays symmetric, and inside
// the end stops, even when a busy machine makes the bus drop cycles), and an SDO read of each
// axis's actual position every 100 ms.
// Reports the SDO latency (p50, p99, max), failed transfers, missed bus deadlines (cycles the bus
// thread had to drop) and the growth of resident memory from the first second to the end.
//
//   sim_soak [seconds]      (default 600)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/soak/soak_system.h"
#include "bench/support/run_figures.h"
#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "platform/winapi/dynamic_library.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"
#include "sim/facade/zsim_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using run_figures::Percentile;

constexpr uint16_t kDrive = 0x1004;
constexpr int32_t kVelocity = 20000;  // counts/s; a second of it stays well inside the end stops

void CommandAllAxes(uint8_t* outputs, int32_t velocity) {
  using namespace cia402;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    uint8_t* record = outputs + axis * kAxisRecordSize;
    pdo::Store<int8_t>(record, out::kModeOfOperation, mode::kProfileVelocity);
    pdo::Store<int32_t>(record, out::kTargetVelocity, velocity);
    pdo::Store<uint16_t>(record, out::kControlWord, cw::kEnableOperationCommand);
  }
}

int EnabledAxes(const uint8_t* inputs) {
  using namespace cia402;
  int enabled = 0;
  for (int axis = 0; axis < kAxisCount; ++axis) {
    const uint16_t status = pdo::Load<uint16_t>(inputs + axis * kAxisRecordSize, in::kStatusWord);
    if (DecodePowerState(status) == PowerState::kOperationEnabled) ++enabled;
  }
  return enabled;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<double> run_seconds = run_figures::SecondsArgument(argc, argv, 600.0);
  if (!run_seconds) {
    std::fprintf(stderr, "usage: sim_soak [seconds]\n");
    return 2;
  }
  const double seconds = *run_seconds;
  UseBuiltInNetwork();  // in real time
  if (OpenNetwork() != 1) {
    std::fprintf(stderr, "the network did not open\n");
    return 1;
  }
  HMODULE library = platform::LoadLibraryOutsideCurrentDirectory(kSdkLibraryName);
  auto cycle_count =
      reinterpret_cast<zsim_CycleCount_t>(GetProcAddress(library, "zsim_CycleCount"));
  auto cycle_micros =
      reinterpret_cast<zsim_CycleMicros_t>(GetProcAddress(library, "zsim_CycleMicros"));
  uint8_t* outputs = ecSlv_OutPDO_GetBufPtr(sdk::kNetwork, kDrive, 0, 0);
  const uint8_t* inputs = ecSlv_InPDO_GetBufPtr(sdk::kNetwork, kDrive, 0, 0);
  if (cycle_count == nullptr || cycle_micros == nullptr || outputs == nullptr ||
      inputs == nullptr) {
    std::fprintf(stderr, "not the simulated controller, or no drive buffers\n");
    return 1;
  }

  const Clock::time_point start = Clock::now();
  const uint64_t start_cycles = cycle_count();
  const double period_seconds = cycle_micros() * 1e-6;
  int32_t direction = 1;
  CommandAllAxes(outputs, kVelocity);
  const auto cycles_per_second = static_cast<uint64_t>(1.0 / period_seconds + 0.5);
  uint64_t next_reversal = start_cycles + cycles_per_second;
  Clock::time_point next_reads = start;
  long rss_after_first_second = 0;
  long rss_peak = 0;
  int min_enabled_after_first_second = cia402::kAxisCount;
  std::vector<double> latencies_ms;
  // Every slot is touched now, so that the list's own pages do not count as growth later.
  latencies_ms.resize(static_cast<std::size_t>(seconds * 10 * cia402::kAxisCount) + 64);
  std::size_t reads = 0;
  uint64_t failures = 0;
  int32_t first_failure = 0;
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));

  while (Clock::now() < end) {
    const Clock::time_point now = Clock::now();
    if (cycle_count() >= next_reversal) {
      direction = -direction;
      CommandAllAxes(outputs, direction * kVelocity);
      next_reversal += cycles_per_second;
      if (rss_after_first_second == 0) rss_after_first_second = ResidentKiB();
    }
    if (now >= next_reads) {
      next_reads += std::chrono::milliseconds(100);
      for (int axis = 0; axis < cia402::kAxisCount; ++axis) {
        int32_t position = 0;
        int32_t err = 0;
        const auto index = static_cast<uint16_t>(cia402::obj::kPositionActual + axis * 0x800);
        const Clock::time_point before = Clock::now();
        const int32_t ok = ecSlv_ReadCoeSdo(sdk::kNetwork, kDrive, index, 0, 0, 4, &position, &err);
        const double latency =
            std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (reads < latencies_ms.size()) latencies_ms[reads++] = latency;
        if (ok != 1) {
          if (failures++ == 0) first_failure = err;
        }
      }
      if (rss_after_first_second != 0) {
        min_enabled_after_first_second =
            std::min(min_enabled_after_first_second, EnabledAxes(inputs));
      }
      rss_peak = std::max(rss_peak, ResidentKiB());
    }
    // The reversal is due on bus time; a few milliseconds late is nothing at these speeds.
    std::this_thread::sleep_until(std::min(next_reads, now + std::chrono::milliseconds(5)));
  }

  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const uint64_t cycles = cycle_count() - start_cycles;
  const double expected_cycles = elapsed / period_seconds;
  const long rss_end = ResidentKiB();
  CloseNetwork();

  latencies_ms.resize(reads);
  std::sort(latencies_ms.begin(), latencies_ms.end());
  std::printf("duration_s %.1f\n", elapsed);
  std::printf("sdo_reads %zu\n", latencies_ms.size());
  std::printf("sdo_failures %llu (first error word %d)\n",
              static_cast<unsigned long long>(failures), first_failure);
  std::printf("sdo_latency_ms p50 %.3f p99 %.3f max %.3f\n", Percentile(latencies_ms, 0.5),
              Percentile(latencies_ms, 0.99), latencies_ms.empty() ? 0.0 : latencies_ms.back());
  std::printf("bus_cycles %llu of %.0f, missed_deadlines %.0f\n",
              static_cast<unsigned long long>(cycles), expected_cycles,
              std::max(0.0, expected_cycles - static_cast<double>(cycles)));
  std::printf("axes_enabled_min %d of %d\n", min_enabled_after_first_second, cia402::kAxisCount);
  std::printf("rss_kib after_1s %ld end %ld peak %ld growth %ld\n", rss_after_first_second, rss_end,
              rss_peak, rss_end - rss_after_first_second);
  return failures == 0 && min_enabled_after_first_second == cia402::kAxisCount ? 0 : 1;
}
