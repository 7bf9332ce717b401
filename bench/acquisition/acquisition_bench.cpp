// The drive image's acquisition, against the simulated controller in real time:
//  - torn values: snapshots taken while the bus (100 us cycle) rewrites an image whose every field
//    follows the cycle number, so that a value from another cycle or half of one shows; counted
//    for the consistent snapshot with the simulated controller's count of writes (must be 0) and,
//    for comparison, for two agreeing copies without it and for a single byte-wise copy;
//  - its cost against one core: six axes every 10 ms, the process's CPU time with the acquisition
//    running against the same run without it;
//  - samples lost while the thread that reads them is held for 2 s (must be 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "drive/image_acquisition.h"
#include "drive/image_snapshot.h"
#include "drive/six_axis_drive.h"
#include "sdk/sdk_loader.h"
#include "sim/model/bus/bus_thread.h"
#include "sim/model/bus/network.h"
#include "sim/model/bus/slave_node.h"

namespace {

constexpr uint32_t kPatternCycleMicros = 100;

// Every field of every axis follows the cycle number c, each in its own way, so that any value
// from another cycle, or a value made of two cycles' bytes, breaks the relation.
int32_t PositionOf(uint64_t c, int axis) {
  return static_cast<int32_t>(static_cast<uint32_t>(c * 2654435761u + static_cast<uint64_t>(axis)));
}
int32_t VelocityOf(uint64_t c, int axis) {
  return static_cast<int32_t>(~static_cast<uint32_t>(PositionOf(c, axis)));
}
uint16_t StatusOf(uint64_t c, int axis) {
  return static_cast<uint16_t>(static_cast<uint32_t>(PositionOf(c, axis)) >> 16);
}
int8_t ModeOf(uint64_t c, int axis) {
  return static_cast<int8_t>(static_cast<uint32_t>(PositionOf(c, axis)) >> 24);
}

class PatternDevice final : public zsim::SlaveDevice {
 public:
  zsim::Identity GetIdentity() const override { return {0x1, cia402::kSixAxisProductCode, 1, 1}; }
  std::size_t OutputSize() const override { return cia402::kImageSize; }
  std::size_t InputSize() const override { return cia402::kImageSize; }
  void Cycle(const zsim::CycleContext& context, std::span<const uint8_t>,
             std::span<uint8_t> inputs) override {
    for (int axis = 0; axis < cia402::kAxisCount; ++axis) {
      uint8_t* record = inputs.data() + static_cast<std::size_t>(axis) * cia402::kAxisRecordSize;
      pdo::Store<uint16_t>(record, cia402::in::kStatusWord, StatusOf(context.cycle, axis));
      pdo::Store<int32_t>(record, cia402::in::kPositionActual, PositionOf(context.cycle, axis));
      pdo::Store<int32_t>(record, cia402::in::kVelocityActual, VelocityOf(context.cycle, axis));
      pdo::Store<int8_t>(record, cia402::in::kModeDisplay, ModeOf(context.cycle, axis));
    }
    pdo::Store<uint16_t>(inputs.data(), cia402::kIoWordOffset,
                         static_cast<uint16_t>(context.cycle));
  }
  uint32_t SdoUpload(uint16_t, uint8_t, std::span<uint8_t>) override { return 0x06020000; }
  uint32_t SdoDownload(uint16_t, uint8_t, std::span<const uint8_t>) override { return 0x06020000; }
};

// True when every value of the snapshot belongs to one cycle: the cycle is recovered from axis 1's
// position (the multiplier is odd, so the map is one to one modulo 2^32) and the rest checked.
bool Consistent(const drive::ImageSnapshot& snapshot) {
  const uint32_t position0 = static_cast<uint32_t>(snapshot.axes[0].position_actual);
  // The inverse of 2654435761 modulo 2^32.
  constexpr uint32_t kInverse = 244002641u;
  const uint64_t c = static_cast<uint32_t>(position0 * kInverse);
  for (int axis = 0; axis < cia402::kAxisCount; ++axis) {
    const drive::AxisInputs& in = snapshot.axes[static_cast<std::size_t>(axis)];
    if (in.position_actual != PositionOf(c, axis) || in.velocity_actual != VelocityOf(c, axis) ||
        in.status_word != StatusOf(c, axis) || in.mode_display != ModeOf(c, axis)) {
      return false;
    }
  }
  return snapshot.digital_inputs == static_cast<uint16_t>(c);
}

struct PatternBus {
  PatternBus() {
    std::vector<std::unique_ptr<zsim::SlaveNode>> slaves;
    slaves.push_back(std::make_unique<zsim::SlaveNode>(
        std::make_unique<PatternDevice>(), zsim::SlaveType::kSixAxisDrive,
        zsim::Network::kFirstStationAddress, zsim::IdentityOverride{}, zsim::SlaveFaults{}));
    zsim::NetworkTiming timing;
    timing.mode = zsim::BusMode::kRealtime;
    timing.cycle_micros = kPatternCycleMicros;
    network = std::make_unique<zsim::Network>(
        timing, std::move(slaves), std::vector<zsim::AxisConfig>{}, zsim::NetworkFaults{});
    bus = std::make_unique<zsim::BusThread>(*network);
    operational = network->RequestAlState(8) == 0;
    image = network->InputBuffer(zsim::Network::kFirstStationAddress);
    image_writes = network->InputBufferWrites(zsim::Network::kFirstStationAddress);
  }
  ~PatternBus() {
    bus.reset();
    network->Close();
  }
  std::unique_ptr<zsim::Network> network;
  std::unique_ptr<zsim::BusThread> bus;
  bool operational = false;
  const uint8_t* image = nullptr;
  const uint32_t* image_writes = nullptr;
};

// One byte-wise copy of the image, decoded as a snapshot is: what a reader without the
// agreement of two copies gets.
drive::ImageSnapshot SingleCopy(const uint8_t* image) {
  drive::ImageSnapshot snapshot;
  uint8_t raw[cia402::kImageSize];
  pdo::CopyOut(image, raw, sizeof(raw));
  for (int axis = 0; axis < cia402::kAxisCount; ++axis) {
    const uint8_t* record = raw + static_cast<std::size_t>(axis) * cia402::kAxisRecordSize;
    drive::AxisInputs& in = snapshot.axes[static_cast<std::size_t>(axis)];
    in.status_word = pdo::Load<uint16_t>(record, cia402::in::kStatusWord);
    in.position_actual = pdo::Load<int32_t>(record, cia402::in::kPositionActual);
    in.velocity_actual = pdo::Load<int32_t>(record, cia402::in::kVelocityActual);
    in.mode_display = pdo::Load<int8_t>(record, cia402::in::kModeDisplay);
  }
  snapshot.digital_inputs = pdo::Load<uint16_t>(raw, cia402::kIoWordOffset);
  return snapshot;
}

void BM_TornValuesInTenMillionSnapshots(benchmark::State& state) {
  PatternBus bus;
  if (!bus.operational || bus.image == nullptr) {
    state.SkipWithError("the pattern bus did not reach Operational");
    return;
  }
  constexpr int kSnapshots = 10'000'000;
  for (auto _ : state) {
    drive::ImageSnapshot snapshot;
    // Torn and never-settled snapshots of kSnapshots taken one way.
    const auto count = [&](const uint32_t* writes, const char* torn_name,
                           const char* never_settled_name) {
      uint64_t torn = 0;
      uint64_t never_settled = 0;
      for (int i = 0; i < kSnapshots; ++i) {
        if (drive::CopyConsistentImage(bus.image, snapshot, writes) !=
            drive::SnapshotOutcome::kTaken) {
          ++never_settled;
        } else if (!Consistent(snapshot)) {
          ++torn;
        }
      }
      state.counters[torn_name] = static_cast<double>(torn);
      state.counters[never_settled_name] = static_cast<double>(never_settled);
    };
    const uint64_t cycles_before = bus.network->CycleCount();
    // As the program takes them from the simulated controller, which counts its writes.
    count(bus.image_writes, "torn", "never_settled");
    state.counters["bus_cycles"] = static_cast<double>(bus.network->CycleCount() - cycles_before);
    // As from a controller library that keeps no count: two copies that agree.
    count(nullptr, "torn_two_copies", "never_settled_two_copies");
    uint64_t torn_single = 0;
    for (int i = 0; i < kSnapshots; ++i) {
      if (!Consistent(SingleCopy(bus.image))) ++torn_single;
    }
    state.counters["torn_single_copy"] = static_cast<double>(torn_single);
  }
}
BENCHMARK(BM_TornValuesInTenMillionSnapshots)->Iterations(1)->Unit(benchmark::kMillisecond);

// The default topology in real time at 1 ms through the program's own bring-up.
struct SimulatedController {
  SimulatedController() {
    path = (std::filesystem::temp_directory_path() / "acquisition_bench.json").string();
    std::ofstream(path) << R"({"mode": "realtime"})";
    setenv("ZERKA_SIM_CONFIG", path.c_str(), 1);
    up = OpenNetwork() == 1;
  }
  ~SimulatedController() {
    CloseNetwork();
    unsetenv("ZERKA_SIM_CONFIG");
    std::filesystem::remove(path);
  }
  std::string path;
  bool up = false;
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_AcquisitionShareOfOneCore(benchmark::State& state) {
  SimulatedController controller;
  const SixAxisDrive drive;
  if (!controller.up || drive.GetAxisCount() != 6) {
    state.SkipWithError("the simulated controller did not come up");
    return;
  }
  constexpr auto kRun = std::chrono::seconds(5);
  for (auto _ : state) {
    const double idle_start = ProcessCpuSeconds();
    std::this_thread::sleep_for(kRun);
    const double idle = ProcessCpuSeconds() - idle_start;
    drive::ImageAcquisition acquisition;
    acquisition.Start(drive);
    const double busy_start = ProcessCpuSeconds();
    std::this_thread::sleep_for(kRun);
    const double busy = ProcessCpuSeconds() - busy_start;
    acquisition.Stop();
    const double seconds = std::chrono::duration<double>(kRun).count();
    state.counters["bus_alone_core_share_pct"] = 100.0 * idle / seconds;
    state.counters["with_acquisition_core_share_pct"] = 100.0 * busy / seconds;
    state.counters["acquisition_core_share_pct"] = 100.0 * (busy - idle) / seconds;
    state.counters["samples"] = static_cast<double>(acquisition.SamplesTaken());
    state.counters["missed_deadlines"] = static_cast<double>(acquisition.MissedDeadlines());
  }
}
BENCHMARK(BM_AcquisitionShareOfOneCore)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SamplesLostWithTheReaderHeldTwoSeconds(benchmark::State& state) {
  SimulatedController controller;
  const SixAxisDrive drive;
  if (!controller.up || drive.GetAxisCount() != 6) {
    state.SkipWithError("the simulated controller did not come up");
    return;
  }
  for (auto _ : state) {
    drive::ImageAcquisition acquisition;
    acquisition.Start(drive);
    uint64_t cursor = acquisition.NextSampleNumber();
    std::vector<drive::AcquiredSample> taken;
    const auto held_from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the window thread held
    const double held_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - held_from)
            .count();
    const uint64_t lost = acquisition.CopySamples(cursor, taken);
    acquisition.Stop();
    uint64_t missed = 0;
    for (const drive::AcquiredSample& sample : taken) {
      if (sample.state == drive::SampleState::kMissed) ++missed;
    }
    state.counters["samples_lost"] = static_cast<double>(lost);
    state.counters["deadlines_missed"] = static_cast<double>(missed);
    state.counters["samples_kept"] = static_cast<double>(taken.size());
    state.counters["deadlines_in_block"] = held_ms / drive::ImageAcquisition::kPeriodMs;
  }
}
BENCHMARK(BM_SamplesLostWithTheReaderHeldTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
