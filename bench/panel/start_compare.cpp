// The program's start against a bare Qt dialog of the same controls, both as whole processes:
// each is started in turn until it reports its dialog shown; per probe the median and the least
// time to the dialog, the median CPU time of the whole process and the median peak resident
// memory are printed, each with its ratio to the last probe (the bare dialog). On a busy machine
// the wall times scatter; the least times and the CPU times scatter much less. Where the cores
// differ in speed, each start's time depends on the core it lands on: pin this program (and so
// the probes it starts) to one core with taskset.
// Then, per probe, where its start-up goes: each step it reported (probe_report.h), with the
// median time from the start to the step's end, the median and quartiles of the step's own
// length and of the CPU time the process used in it, and the time to the dialog shown and to the
// process's end; and the floor the program is held to: the yardstick's time to its dialog shown,
// plus the bring-up's bus waits plus 1 ms. The bus waits are the median length of the step
// "network operational" (the Operational request), the least of these medians over the probes
// but the yardstick: whatever else runs during the wait on the same core only lengthens it.
// Last, the time to the dialog shown less what the SDK library's own steps cost start-up's
// thread (loading the library and its device: the simulated controller's costs here, a real
// controller library's own with the hardware), against the same floor.
//
//   panel_start_compare [runs] [probe ...]
//     runs: default 15; probes: programs beside this one (or paths with a '/', such as an older
//     build's probe, which then loads the library beside it), default panel_start_probe and
//     bare_dialog_probe (the yardstick goes last). Offscreen unless QT_QPA_PLATFORM says.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/panel/panel_bench_support.h"
#include "bench/panel/probe_start.h"
#include "platform/winapi/dynamic_library.h"

namespace {

using panel_bench::ProbeRun;
using panel_bench::StartProbe;

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which a share q of the values lie (nearest rank).
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(rank, values.size() - 1)];
}

struct StepFigures {
  std::vector<double> at;      // start to the step's end
  std::vector<double> length;  // the step's end less the end of the step before it
  std::vector<double> cpu;     // the process's CPU time in the step (all its threads)
  std::vector<double> own;     // the CPU time of start-up's thread in the step; empty: not written
};

// The steps of one probe in the order its first run reported them, with every run's figures.
struct Breakdown {
  std::vector<std::string> order;
  std::map<std::string, StepFigures> steps;
};

Breakdown BreakdownOf(const std::vector<ProbeRun>& runs) {
  Breakdown breakdown;
  for (const ProbeRun& run : runs) {
    double previous = 0;
    double previous_cpu = 0;
    double previous_own = 0;
    for (const ProbeRun::Phase& phase : run.phases) {
      if (!breakdown.steps.contains(phase.name)) breakdown.order.push_back(phase.name);
      StepFigures& figures = breakdown.steps[phase.name];
      figures.at.push_back(phase.at_millis);
      figures.length.push_back(phase.at_millis - previous);
      figures.cpu.push_back(phase.cpu_millis - previous_cpu);
      if (phase.own_cpu_millis >= 0) figures.own.push_back(phase.own_cpu_millis - previous_own);
      previous = phase.at_millis;
      previous_cpu = phase.cpu_millis;
      previous_own = phase.own_cpu_millis;
    }
  }
  return breakdown;
}

void PrintBreakdown(const std::string& name, const std::vector<ProbeRun>& runs) {
  const Breakdown breakdown = BreakdownOf(runs);
  std::printf(
      "\n%s: step                   at (median)   length: median  [quartiles]     cpu: median  "
      "[quartiles]   start-up's thread\n",
      name.c_str());
  for (const std::string& step : breakdown.order) {
    const StepFigures& f = breakdown.steps.at(step);
    std::printf("  %-28s %8.2f ms   %8.2f ms  [%6.2f .. %6.2f]  %8.2f ms  [%6.2f .. %6.2f]",
                step.c_str(), Median(f.at), Median(f.length), Quantile(f.length, 0.25),
                Quantile(f.length, 0.75), Median(f.cpu), Quantile(f.cpu, 0.25),
                Quantile(f.cpu, 0.75));
    if (f.own.size() == f.at.size()) {
      std::printf("   %8.2f ms\n", Median(f.own));
    } else {
      std::printf("          -\n");
    }
  }
  std::vector<double> shown, ended;
  for (const ProbeRun& run : runs) {
    shown.push_back(run.millis);
    ended.push_back(run.ended_millis);
  }
  std::printf("  %-28s %8.2f ms   [%6.2f .. %6.2f]  least %6.2f  most %6.2f\n", "dialog shown",
              Median(shown), Quantile(shown, 0.25), Quantile(shown, 0.75),
              *std::min_element(shown.begin(), shown.end()),
              *std::max_element(shown.begin(), shown.end()));
  std::printf("  %-28s %8.2f ms   [%6.2f .. %6.2f]  least %6.2f  most %6.2f\n", "process ended",
              Median(ended), Quantile(ended, 0.25), Quantile(ended, 0.75),
              *std::min_element(ended.begin(), ended.end()),
              *std::max_element(ended.begin(), ended.end()));
}

// The bring-up's bus waits: the least, over the probes given, of the median length of their
// Operational request.
double BusWaitMillis(const std::vector<std::vector<ProbeRun>>& probes) {
  double least = 0;
  bool found = false;
  for (const std::vector<ProbeRun>& runs : probes) {
    const Breakdown breakdown = BreakdownOf(runs);
    const auto it = breakdown.steps.find("network operational");
    if (it == breakdown.steps.end()) continue;
    const double median = Median(it->second.length);
    least = found ? std::min(least, median) : median;
    found = true;
  }
  return least;
}

// The steps whose work is the SDK library's own (loading it and its device), which the simulated
// controller stands in for: a program run with a controller's real library pays that library's
// costs instead. Per run, the CPU time start-up's thread spent in them (their length where the
// probe wrote no thread's CPU time: then nothing else runs beside them).
constexpr const char* kLibrarySteps[] = {"library loaded", "device loaded"};

std::vector<double> LibraryStepCosts(const std::vector<ProbeRun>& runs) {
  std::vector<double> costs;
  for (const ProbeRun& run : runs) {
    double cost = 0;
    double previous_at = 0;
    double previous_own = 0;
    for (const ProbeRun::Phase& phase : run.phases) {
      for (const char* step : kLibrarySteps) {
        if (phase.name != step) continue;
        cost += phase.own_cpu_millis >= 0 ? phase.own_cpu_millis - previous_own
                                          : phase.at_millis - previous_at;
      }
      previous_at = phase.at_millis;
      previous_own = phase.own_cpu_millis;
    }
    costs.push_back(cost);
  }
  return costs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  if (runs < 1) {
    std::fprintf(stderr, "usage: panel_start_compare [runs] [probe ...]\n");
    return 2;
  }
  panel_bench::UseRealTimeSimulator();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string dir = platform::ExecutableDirectory();
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) names.push_back(argv[i]);
  if (names.empty()) names = {"panel_start_probe", "bare_dialog_probe"};
  std::vector<std::vector<ProbeRun>> results(names.size());
  // One of each first, unmeasured, so that all start from a warm file cache.
  for (int round = -1; round < runs; ++round) {
    for (std::size_t p = 0; p < names.size(); ++p) {
      ProbeRun run;
      const std::string path =
          names[p].find('/') != std::string::npos ? names[p] : dir + "/" + names[p];
      if (!StartProbe(path, run).empty()) {
        std::fprintf(stderr, "%s did not report its dialog\n", names[p].c_str());
        return 1;
      }
      if (round >= 0) results[p].push_back(run);
    }
  }
  struct Summary {
    double median_ms, least_ms, cpu_ms, rss_mib, ended_ms;
  };
  std::vector<Summary> summaries;
  for (const std::vector<ProbeRun>& list : results) {
    std::vector<double> ms, cpu, rss, ended;
    for (const ProbeRun& run : list) {
      ms.push_back(run.millis);
      ended.push_back(run.ended_millis);
      cpu.push_back(run.cpu_millis);
      rss.push_back(static_cast<double>(run.peak_rss_kib) / 1024.0);
    }
    summaries.push_back({Median(ms), *std::min_element(ms.begin(), ms.end()), Median(cpu),
                         Median(rss), Median(ended)});
  }
  const Summary& yardstick = summaries.back();
  std::printf("%d runs of each, alternating\n", runs);
  for (std::size_t p = 0; p < names.size(); ++p) {
    const Summary& s = summaries[p];
    std::printf(
        "%-22s median %6.1f ms (x%.2f)  least %6.1f ms (x%.2f)  ended %6.1f ms (x%.2f)  "
        "cpu %6.1f ms (x%.2f)  peak RSS %5.1f MiB (x%.2f)\n",
        names[p].c_str(), s.median_ms, s.median_ms / yardstick.median_ms, s.least_ms,
        s.least_ms / yardstick.least_ms, s.ended_ms, s.ended_ms / yardstick.ended_ms, s.cpu_ms,
        s.cpu_ms / yardstick.cpu_ms, s.rss_mib, s.rss_mib / yardstick.rss_mib);
  }
  for (std::size_t p = 0; p < names.size(); ++p) PrintBreakdown(names[p], results[p]);
  std::printf("\n");
  const double bus =
      BusWaitMillis(std::vector<std::vector<ProbeRun>>(results.begin(), results.end() - 1));
  for (std::size_t p = 0; p + 1 < names.size(); ++p) {
    // Another yardstick has no bring-up.
    if (!BreakdownOf(results[p]).steps.contains("network operational")) continue;
    const double floor = yardstick.median_ms + bus + 1.0;
    std::printf(
        "%s: dialog shown %.2f ms, floor %.2f ms (yardstick %.2f + bus waits %.2f + 1): "
        "%s by %.2f ms\n",
        names[p].c_str(), summaries[p].median_ms, floor, yardstick.median_ms, bus,
        summaries[p].median_ms <= floor ? "within" : "over",
        std::abs(summaries[p].median_ms - floor));
    const std::vector<double> library = LibraryStepCosts(results[p]);
    std::vector<double> without_library;
    for (std::size_t r = 0; r < results[p].size(); ++r) {
      without_library.push_back(results[p][r].millis - library[r]);
    }
    const double program = Median(without_library);
    std::printf(
        "%s: the SDK library's own steps (library loaded, device loaded) %.2f ms; dialog shown "
        "less those %.2f ms: %s the floor by %.2f ms\n",
        names[p].c_str(), Median(library), program, program <= floor ? "within" : "over",
        std::abs(program - floor));
  }
  return 0;
}
