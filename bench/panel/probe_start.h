// Starting a start-up probe (a program that writes its steps and "shown <monotonic ns>" once its
// dialog is up, probe_report.h) as a whole process and timing it: from just before the start to
// each step's end, to the dialog shown and to the process's end, with the process's CPU time and
// peak resident memory once it has ended. POSIX only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace panel_bench {

struct ProbeRun {
  double millis = 0;        // start to dialog shown
  double ended_millis = 0;  // start to the process's end (its exit status collected)
  // Each step the probe reported, in its order: its name, the time from the start to its end,
  // the process's CPU time by then and that of the thread that ended the step.
  struct Phase {
    std::string name;
    double at_millis = 0;
    double cpu_millis = 0;
    double own_cpu_millis = 0;
  };
  std::vector<Phase> phases;
  double cpu_millis = 0;
  long peak_rss_kib = 0;
};

long long MonotonicNanos();

// Starts the probe and waits for it to end. Empty when it reported its dialog, else what failed.
std::string StartProbe(const std::string& probe, ProbeRun& run);

}  // namespace panel_bench
