// The panel's costs:
//  - the program's start until the main dialog is shown (offscreen), and its peak memory;
//  - one refresh tick on a drive axis against its floor, the four SDO round trips it must wait
//    for (latency cycles x bus period each);
//  - the CPU that the idle panel takes with the refresh running and the bus at 1 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/panel/panel_bench_support.h"
#include "bench/panel/probe_start.h"
#include "platform/winapi/dynamic_library.h"

namespace {

using panel_bench::BenchDlg;

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Starts the probe (the program with a report when its dialog is shown) and waits for it.
void BM_ProgramStartToDialogShown(benchmark::State& state) {
  panel_bench::UseRealTimeSimulator();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string probe = std::string(platform::ExecutableDirectory()) + "/panel_start_probe";
  long max_rss_kib = 0;
  for (auto _ : state) {
    panel_bench::ProbeRun run;
    if (const std::string error = panel_bench::StartProbe(probe, run); !error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(run.millis * 1e-3);
    max_rss_kib = std::max(max_rss_kib, run.peak_rss_kib);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(max_rss_kib) / 1024.0;
}
BENCHMARK(BM_ProgramStartToDialogShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// One OnTimer on drive axis 1, timed on the wall clock.
void BM_RefreshTickOnDriveAxis(benchmark::State& state) {
  double total_seconds = 0;
  int ticks = 0;
  panel_bench::WithPanel([&](BenchDlg& dlg) {
    if (!dlg.SelectAxisItem("03")) {
      state.SkipWithError("no drive axis 1 in the list");
      return;
    }
    dlg.OnTimer(0);  // warm-up
    for (auto _ : state) {
      const long long start = panel_bench::MonotonicNanos();
      dlg.OnTimer(0);
      total_seconds += static_cast<double>(panel_bench::MonotonicNanos() - start) * 1e-9;
      ++ticks;
    }
  });
  const double floor_seconds =
      4.0 * panel_bench::kSdoLatencyCycles * panel_bench::kCycleMicros * 1e-6;
  state.counters["floor_ms"] = floor_seconds * 1e3;
  if (ticks > 0) state.counters["ratio_to_floor"] = total_seconds / ticks / floor_seconds;
}
BENCHMARK(BM_RefreshTickOnDriveAxis)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The panel left alone on drive axis 1 with the refresh running: CPU of the whole process (the
// in-process simulated bus included) and of the GUI thread alone, per second of wall time.
void BM_IdlePanelCpu(benchmark::State& state) {
  double process_share = 0;
  double gui_share = 0;
  panel_bench::WithPanel([&](BenchDlg& dlg) {
    if (!dlg.SelectAxisItem("03")) {
      state.SkipWithError("no drive axis 1 in the list");
      return;
    }
    dlg.OnBnClickedServoOn();  // starts the refresh, as the operator's first click does
    for (auto _ : state) {
      const double process_before = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      const double gui_before = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      QElapsedTimer wall;
      wall.start();
      // Five seconds of the panel's own event loop: the refresh ticks, nothing else happens.
      QEventLoop idle;
      QTimer::singleShot(5000, &idle, &QEventLoop::quit);
      idle.exec();
      const double seconds = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
      process_share = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process_before) / seconds;
      gui_share = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - gui_before) / seconds;
    }
  });
  state.counters["process_cpu_percent"] = process_share * 100.0;
  state.counters["gui_thread_cpu_percent"] = gui_share * 100.0;
}
BENCHMARK(BM_IdlePanelCpu)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
