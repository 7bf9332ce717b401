// The real-time bus's timing on this machine: the default topology in Op for two seconds at a
// 1 ms and a 250 us period. Reports how late the thread woke for its deadlines (99th percentile and
// worst), how many cycles ran late at once because their deadline had passed, how many deadlines
// were skipped as more than a period behind, and bus time against wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "sim/model/bus/bus_thread.h"
#include "sim/model/bus/network.h"
#include "sim/model/bus/topology.h"

namespace {

using Clock = std::chrono::steady_clock;

// The machine's clock, noting how late each sleep ends after its deadline.
class MeasuringClock final : public zsim::BusClock {
 public:
  MeasuringClock() { lateness_micros_.reserve(20000); }
  TimePoint Now() override { return Clock::now(); }
  void SleepUntil(TimePoint deadline) override {
    std::this_thread::sleep_until(deadline);
    if (lateness_micros_.size() < lateness_micros_.capacity()) {
      lateness_micros_.push_back(
          std::chrono::duration<double, std::micro>(Clock::now() - deadline).count());
    }
  }
  // Read only after the bus thread has ended.
  std::vector<double>& lateness_micros() { return lateness_micros_; }

 private:
  std::vector<double> lateness_micros_;
};

void BM_BusJitter_RealTime(benchmark::State& state) {
  const auto period_micros = static_cast<uint32_t>(state.range(0));
  auto config = nlohmann::json::parse(zsim::DefaultConfigText());
  config["mode"] = "realtime";
  config["cycle_us"] = period_micros;
  auto network = zsim::BuildNetwork(zsim::ParseConfig(config, "bench"));
  MeasuringClock clock;
  uint64_t late = 0;
  uint64_t missed = 0;
  uint64_t cycles = 0;
  double wall_periods = 0;
  for (auto _ : state) {
    zsim::BusThread bus(*network, clock);
    if (network->RequestAlState(8) != 0) return state.SkipWithError("the network did not reach Op");
    const uint64_t first = network->CycleCount();
    const uint64_t late_before = bus.late_cycles();
    const uint64_t missed_before = bus.missed_deadlines();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    wall_periods =
        std::chrono::duration<double, std::micro>(Clock::now() - start).count() / period_micros;
    cycles = network->CycleCount() - first;
    late = bus.late_cycles() - late_before;
    missed = bus.missed_deadlines() - missed_before;
  }
  std::vector<double>& lateness = clock.lateness_micros();
  std::sort(lateness.begin(), lateness.end());
  const auto at = [&](double share) {
    return lateness.empty() ? 0.0
                            : lateness[static_cast<std::size_t>(
                                  share * static_cast<double>(lateness.size() - 1))];
  };
  state.counters["cycles"] = static_cast<double>(cycles);
  state.counters["late_cycles"] = static_cast<double>(late);
  state.counters["skipped_deadlines"] = static_cast<double>(missed);
  state.counters["bus_per_wall"] = static_cast<double>(cycles) / wall_periods;
  state.counters["wake_p50_us"] = at(0.5);
  state.counters["wake_p99_us"] = at(0.99);
  state.counters["wake_max_us"] = lateness.empty() ? 0.0 : lateness.back();
}
BENCHMARK(BM_BusJitter_RealTime)
    ->Arg(1000)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
