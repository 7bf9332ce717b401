// One bus cycle as a fraction of the 1 ms period: the default topology, and 64 six-axis drives
// idle and with all 384 axes moving in profile velocity.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "sim/model/bus/network.h"
#include "sim/model/bus/topology.h"

namespace {

constexpr double kPeriodSeconds = 1e-3;

std::unique_ptr<zsim::Network> OperationalNetwork(nlohmann::json config) {
  config["mode"] = "stepped";
  auto network = zsim::BuildNetwork(zsim::ParseConfig(config, "bench"));
  if (network->RequestAlState(8) != 0) return nullptr;
  return network;
}

nlohmann::json Drives(int count) {
  nlohmann::json config = {{"slaves", nlohmann::json::array()}, {"axes", nlohmann::json::array()}};
  for (int i = 0; i < count; ++i) config["slaves"].push_back({{"type", "six_axis_drive"}});
  return config;
}

// Every axis of every drive: enable operation in profile velocity with a target velocity whose
// sign is the direction.
void CommandAllAxes(zsim::Network& network, int direction) {
  using namespace cia402;
  for (int slave = 0; slave < network.SlaveCount(); ++slave) {
    uint8_t* outputs =
        network.OutputBuffer(static_cast<uint16_t>(zsim::Network::kFirstStationAddress + slave));
    for (int axis = 0; axis < kAxisCount; ++axis) {
      uint8_t* record = outputs + axis * kAxisRecordSize;
      pdo::Store<int8_t>(record, out::kModeOfOperation, mode::kProfileVelocity);
      pdo::Store<int32_t>(record, out::kTargetVelocity, direction * (20000 + 1000 * axis));
      pdo::Store<uint16_t>(record, out::kControlWord, cw::kEnableOperationCommand);
    }
  }
}

int MovingAxes(zsim::Network& network) {
  using namespace cia402;
  int moving = 0;
  for (int slave = 0; slave < network.SlaveCount(); ++slave) {
    const uint8_t* inputs =
        network.InputBuffer(static_cast<uint16_t>(zsim::Network::kFirstStationAddress + slave));
    for (int axis = 0; axis < kAxisCount; ++axis) {
      if (pdo::Load<int32_t>(inputs + axis * kAxisRecordSize, in::kVelocityActual) != 0) ++moving;
    }
  }
  return moving;
}

using Clock = std::chrono::steady_clock;

void ReportPercentOfPeriod(benchmark::State& state, Clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  state.counters["percent_of_1ms"] =
      100.0 * seconds / (static_cast<double>(state.iterations()) * kPeriodSeconds);
}

void RunCycles(benchmark::State& state, zsim::Network& network) {
  const auto start = Clock::now();
  for (auto _ : state) network.Step(1);
  ReportPercentOfPeriod(state, Clock::now() - start);
}

void BM_BusCycle_DefaultTopology(benchmark::State& state) {
  auto network = OperationalNetwork(nlohmann::json::parse(zsim::DefaultConfigText()));
  if (!network) return state.SkipWithError("the network did not reach Op");
  RunCycles(state, *network);
}
BENCHMARK(BM_BusCycle_DefaultTopology)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BusCycle_64DrivesIdle(benchmark::State& state) {
  auto network = OperationalNetwork(Drives(64));
  if (!network) return state.SkipWithError("the network did not reach Op");
  RunCycles(state, *network);
}
BENCHMARK(BM_BusCycle_64DrivesIdle)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The axes reverse every second, so that they swing between their limit switches (at +-50000)
// instead of stopping at one; the least number of axes seen moving at a reversal is reported.
void BM_BusCycle_64DrivesAllMoving(benchmark::State& state) {
  auto network = OperationalNetwork(Drives(64));
  if (!network) return state.SkipWithError("the network did not reach Op");
  int direction = 1;
  CommandAllAxes(*network, direction);
  network->Step(200);  // enabled, mode shown, ramps under way
  int least_moving = MovingAxes(*network);
  int cycles = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    network->Step(1);
    if (++cycles == 1000) {
      state.PauseTiming();
      cycles = 0;
      least_moving = std::min(least_moving, MovingAxes(*network));
      direction = -direction;
      CommandAllAxes(*network, direction);
      state.ResumeTiming();
    }
  }
  ReportPercentOfPeriod(state, Clock::now() - start);
  state.counters["least_moving_axes"] = least_moving;
}
BENCHMARK(BM_BusCycle_64DrivesAllMoving)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
