// The panel's costs:
//  - the program's start until the main dialog is shown (offscreen), and its peak memory;
//  - one refresh tick on a drive axis against its floor, the four SDO round trips it must wait
//    for (latency cycles x bus period each);
//  - the CPU that the idle panel takes with the refresh running and the bus at 1 ms.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "platform/win32/dynamic_library.h"

extern char** environ;

namespace {

using panel_bench::BenchDlg;

long long MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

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
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
      state.SkipWithError("pipe failed");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
    pid_t child = 0;
    const long long start = MonotonicNanos();
    const int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
      close(pipe_fds[0]);
      state.SkipWithError(("cannot start " + probe).c_str());
      return;
    }
    std::string output;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(pipe_fds[0], buffer, sizeof(buffer))) > 0) {
      output.append(buffer, static_cast<size_t>(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    long long shown = 0;
    const auto at = output.find("shown ");
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "shown %lld", &shown) != 1) {
      state.SkipWithError("the probe did not report its dialog");
      return;
    }
    state.SetIterationTime(static_cast<double>(shown - start) * 1e-9);
    max_rss_kib = std::max(max_rss_kib, usage.ru_maxrss);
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
      const long long start = MonotonicNanos();
      dlg.OnTimer(0);
      total_seconds += static_cast<double>(MonotonicNanos() - start) * 1e-9;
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
