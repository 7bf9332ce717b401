// One bus cycle of 64 simulated six-axis drives with all 384 axes enabled and moving (half in
// profile velocity, half in profile position going back and forth), each slave with the
// byte-wise copy of its 68-byte images that the network makes. Reported as a share of the 1 ms
// bus period; the goal is under 2 %.
#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "sim/model/six_axis_drive/six_axis_drive_factory.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr uint32_t kCycleMicros = 1000;

struct Slave {
  std::unique_ptr<zsim::SlaveDevice> device;
  std::array<uint8_t, cia402::kImageSize> sdk_outputs{};  // what the master writes
  std::array<uint8_t, cia402::kImageSize> sdk_inputs{};
  std::array<uint8_t, cia402::kImageSize> outputs{};  // the device's private copies
  std::array<uint8_t, cia402::kImageSize> inputs{};
};

std::size_t Field(int axis, std::size_t offset) {
  return static_cast<std::size_t>(axis - 1) * cia402::kAxisRecordSize + offset;
}

class Bus {
 public:
  explicit Bus(int drives) {
    // End stops out of the way, so that the velocity axes can run for the whole benchmark.
    const nlohmann::json slave = nlohmann::json::parse(R"({"drive": {"axes": {
        "1": {"end_stops": [-2e9, 2e9]}, "2": {"end_stops": [-2e9, 2e9]},
        "3": {"end_stops": [-2e9, 2e9]}}}})");
    for (int i = 0; i < drives; ++i) {
      auto s = std::make_unique<Slave>();
      s->device = zsim::MakeSixAxisDrive(slave, "bench");
      for (int axis = 1; axis <= cia402::kAxisCount; ++axis) {
        uint8_t* out = s->sdk_outputs.data();
        const bool velocity = axis <= 3;
        pdo::Store<uint16_t>(out, Field(axis, cia402::out::kControlWord),
                             cia402::cw::kEnableOperationCommand);
        pdo::Store<int8_t>(
            out, Field(axis, cia402::out::kModeOfOperation),
            velocity ? cia402::mode::kProfileVelocity : cia402::mode::kProfilePosition);
        pdo::Store<int32_t>(out, Field(axis, cia402::out::kTargetVelocity), 1000 * axis + i);
      }
      slaves_.push_back(std::move(s));
    }
  }

  // The network's share of a cycle: the byte-wise copies of the images, without the drives.
  void CopiesOnly() {
    for (auto& s : slaves_) {
      pdo::CopyOut(s->sdk_outputs.data(), s->outputs.data(), cia402::kImageSize);
      pdo::CopyIn(s->sdk_inputs.data(), s->inputs.data(), cia402::kImageSize);
    }
    benchmark::ClobberMemory();
  }

  void Cycle() {
    zsim::CycleContext context;
    context.cycle = cycle_++;
    context.cycle_micros = kCycleMicros;
    context.al_state = zsim::AlState::kOp;
    for (auto& s : slaves_) {
      pdo::CopyOut(s->sdk_outputs.data(), s->outputs.data(), cia402::kImageSize);
      s->device->Cycle(context, s->outputs, s->inputs);
      pdo::CopyIn(s->sdk_inputs.data(), s->inputs.data(), cia402::kImageSize);
    }
  }

  // The master's side: every 4 s (first after 0.1 s) a new set-point for the position axes,
  // alternately +-20000. A move takes 4.1 s, so the next set-point always waits in the buffer and
  // the axes never rest.
  void Command() {
    const uint64_t phase = (cycle_ + 3900) % 4000;
    if (phase != 0 && phase != 10) return;
    const bool raise = phase == 0;
    const int32_t target = ((cycle_ + 3900) / 4000) % 2 == 0 ? 20000 : -20000;
    for (auto& s : slaves_) {
      for (int axis = 4; axis <= cia402::kAxisCount; ++axis) {
        uint8_t* out = s->sdk_outputs.data();
        pdo::Store<int32_t>(out, Field(axis, cia402::out::kTargetPosition), target);
        pdo::Store<uint16_t>(out, Field(axis, cia402::out::kControlWord),
                             raise ? 0x001F : cia402::cw::kEnableOperationCommand);
      }
    }
  }

  // Axes in operation enabled with a nonzero velocity, over all slaves.
  int MovingAxes() const {
    int moving = 0;
    for (const auto& s : slaves_) {
      for (int axis = 1; axis <= cia402::kAxisCount; ++axis) {
        const uint16_t status =
            pdo::Load<uint16_t>(s->sdk_inputs.data(), Field(axis, cia402::in::kStatusWord));
        const int32_t velocity =
            pdo::Load<int32_t>(s->sdk_inputs.data(), Field(axis, cia402::in::kVelocityActual));
        if ((status & 0x6F) == 0x27 && velocity != 0) ++moving;
      }
    }
    return moving;
  }

 private:
  std::vector<std::unique_ptr<Slave>> slaves_;
  uint64_t cycle_ = 0;
};

void BM_BusCycleSixAxisDrivesAllMoving(benchmark::State& state) {
  Bus bus(static_cast<int>(state.range(0)));
  for (int i = 0; i < 300; ++i) {  // enable, switch modes, get everything moving
    bus.Command();
    bus.Cycle();
  }
  const int moving_before = bus.MovingAxes();
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = ThreadCpuSeconds();
  for (auto _ : state) {
    bus.Command();
    bus.Cycle();
  }
  const double cpu = ThreadCpuSeconds() - cpu_start;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double cycles = static_cast<double>(state.iterations());
  const double period = kCycleMicros * 1e-6;
  state.counters["moving_axes_at_start"] = moving_before;
  state.counters["moving_axes_at_end"] = bus.MovingAxes();
  // On a shared machine the wall time includes time the thread waited for a core; the CPU time
  // is what the cycle costs.
  state.counters["us_cpu_per_cycle"] = cpu / cycles * 1e6;
  state.counters["percent_of_period_cpu"] = cpu / cycles / period * 100.0;
  state.counters["percent_of_period_wall"] = elapsed.count() / cycles / period * 100.0;
}
void BM_ImageCopiesOnly(benchmark::State& state) {
  Bus bus(static_cast<int>(state.range(0)));
  for (auto _ : state) bus.CopiesOnly();
}
BENCHMARK(BM_ImageCopiesOnly)->Arg(64);

BENCHMARK(BM_BusCycleSixAxisDrivesAllMoving)->Arg(64)->Arg(8)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
