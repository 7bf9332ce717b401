// The program's start against a bare Qt dialog of the same controls, both as whole processes:
// each is started in turn until it reports its dialog shown; per probe the median and the least
// time to the dialog, the median CPU time of the whole process and the median peak resident
// memory are printed, each with its ratio to the last probe (the bare dialog). On a busy machine
// the wall times scatter; the least times and the CPU times scatter much less. Where the cores
// differ in speed, each start's time depends on the core it lands on: pin this program (and so
// the probes it starts) to one core with taskset.
//
//   panel_start_compare [runs] [probe ...]
//     runs: default 15; probes: programs beside this one, default panel_start_probe and
//     bare_dialog_probe (the yardstick goes last). Offscreen unless QT_QPA_PLATFORM says.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
      if (!StartProbe(dir + "/" + names[p], run).empty()) {
        std::fprintf(stderr, "%s did not report its dialog\n", names[p].c_str());
        return 1;
      }
      if (round >= 0) results[p].push_back(run);
    }
  }
  struct Summary {
    double median_ms, least_ms, cpu_ms, rss_mib;
  };
  std::vector<Summary> summaries;
  for (const std::vector<ProbeRun>& list : results) {
    std::vector<double> ms, cpu, rss;
    for (const ProbeRun& run : list) {
      ms.push_back(run.millis);
      cpu.push_back(run.cpu_millis);
      rss.push_back(static_cast<double>(run.peak_rss_kib) / 1024.0);
    }
    summaries.push_back(
        {Median(ms), *std::min_element(ms.begin(), ms.end()), Median(cpu), Median(rss)});
  }
  const Summary& yardstick = summaries.back();
  std::printf("%d runs of each, alternating\n", runs);
  for (std::size_t p = 0; p < names.size(); ++p) {
    const Summary& s = summaries[p];
    std::printf(
        "%-22s median %6.1f ms (x%.2f)  least %6.1f ms (x%.2f)  cpu %6.1f ms (x%.2f)  "
        "peak RSS %5.1f MiB (x%.2f)\n",
        names[p].c_str(), s.median_ms, s.median_ms / yardstick.median_ms, s.least_ms,
        s.least_ms / yardstick.least_ms, s.cpu_ms, s.cpu_ms / yardstick.cpu_ms, s.rss_mib,
        s.rss_mib / yardstick.rss_mib);
  }
  return 0;
}
