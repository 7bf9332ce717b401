// Starting a start-up probe (a program that writes "shown <monotonic ns>" once its dialog is up)
// as a whole process and timing it: from just before the start to the dialog shown, with the
// process's CPU time and peak resident memory once it has ended. POSIX only.
#pragma once

#include <string>

namespace panel_bench {

struct ProbeRun {
  double millis = 0;  // start to dialog shown
  double cpu_millis = 0;
  long peak_rss_kib = 0;
};

long long MonotonicNanos();

// Starts the probe and waits for it to end. Empty when it reported its dialog, else what failed.
std::string StartProbe(const std::string& probe, ProbeRun& run);

}  // namespace panel_bench
