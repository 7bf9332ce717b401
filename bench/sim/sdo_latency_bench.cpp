// Wall time of an SDO read with the bus thread running in real time, against its floor of
// latency cycles x cycle time.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

#include "sim/model/bus/bus_thread.h"
#include "sim/model/bus/network.h"
#include "sim/model/bus/topology.h"

namespace {

void BM_SdoRead_RealTime(benchmark::State& state) {
  auto config = nlohmann::json::parse(zsim::DefaultConfigText());
  config["mode"] = "realtime";
  const zsim::SimConfig parsed = zsim::ParseConfig(config, "bench");
  auto network = zsim::BuildNetwork(parsed);
  // Declared after the network it refers to, so it is destroyed first, also on the early returns
  // below.
  zsim::BusThread bus(*network);
  if (network->RequestAlState(8) != 0) return state.SkipWithError("the network did not reach Op");
  std::array<uint8_t, 4> data{};
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (network->ReadSdo(0x1002, 0x1018, 2, data) != 0) {
      return state.SkipWithError("the transfer failed");
    }
  }
  // Spans the whole loop, so the ratio below compares the mean read, not the slowest, with the
  // floor.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Microseconds to seconds: 4 latency cycles of 1000 us, for example, would give 0.004 s per
  // read.
  const double floor_seconds = parsed.sdo_latency_cycles * parsed.cycle_micros * 1e-6;
  state.counters["ratio_to_floor"] =
      seconds / (static_cast<double>(state.iterations()) * floor_seconds);
  // The total since the bus was created, so it takes in the climb to Op as well as the reads.
  state.counters["missed_deadlines"] = static_cast<double>(bus.missed_deadlines());
}
BENCHMARK(BM_SdoRead_RealTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
