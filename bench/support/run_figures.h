// What the timed runs outside Google Benchmark (the soak run, the bus jitter tool) share: the run's
// length from the command line and the percentiles they print. Header-only, so a tool built
// without the benchmarks includes it as it is.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace run_figures {

// The run's length in seconds: the first argument, or default_seconds without one. None when the
// argument is not a number above 0 and at most max_seconds.
inline std::optional<double> SecondsArgument(
    int argc, char** argv, double default_seconds,
    double max_seconds = std::numeric_limits<double>::infinity()) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : default_seconds;
  if (!(seconds > 0 && seconds <= max_seconds)) return std::nullopt;
  return seconds;
}

// The value at the fraction (0 to 1) of an ascending list, by the nearest rank below; 0 for none.
inline double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
  return sorted[index];
}

}  // namespace run_figures
