/*
 * Spawns the probe with its standard output on a pipe, reads the pipe to its end, reaps the
 * process and then turns the collected text into milliseconds counted from just before the spawn.
 * The probe's stamps are subtracted from that start directly, so they must come from the same
 * monotonic clock. The caller's ProbeRun is written only once a shown time has been parsed; an
 * earlier return leaves it as it was.
 */
#include "bench/panel/probe_start.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace panel_bench {

long long MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string StartProbe(const std::string& probe, ProbeRun& run) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char* argv[] = {const_cast<char*>(probe.c_str()), nullptr};
  pid_t child = 0;
  const long long start = MonotonicNanos();
  const int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // read() reports the end only when no write end is open, so the parent's copy must go before the
  // loop below.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return "cannot start " + probe;
  }
  std::string output;
  char buffer[256];
  ssize_t n = 0;
  // Drained before the wait: a probe that fills the pipe would block and never exit.
  while ((n = read(pipe_fds[0], buffer, sizeof(buffer))) > 0) {
    output.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  // wait4 yields the usage of this one child, where RUSAGE_CHILDREN would add up earlier probes.
  wait4(child, &status, 0, &usage);
  const long long ended = MonotonicNanos();
  long long shown = 0;
  const auto at = output.find("shown ");
  if (at == std::string::npos || std::sscanf(output.c_str() + at, "shown %lld", &shown) != 1) {
    return "the probe did not report its dialog";
  }
  run.millis = static_cast<double>(shown - start) * 1e-6;
  run.ended_millis = static_cast<double>(ended - start) * 1e-6;
  run.phases.clear();
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // "phase <name of several words> <ns> <cpu ns> <own cpu ns>"; an older probe writes no own
    // CPU time (then -1).
    if (line.rfind("phase ", 0) != 0) continue;
    std::vector<long long> numbers;
    std::string name = line.substr(6);
    // Numbers are peeled off the right end because the name may hold spaces: "network operational
    // 5000000 3000000" yields two, then stops at "operational".
    while (numbers.size() < 3) {
      const auto space = name.rfind(' ');
      if (space == std::string::npos) break;
      const std::string token = name.substr(space + 1);
      if (token.empty() || token.find_first_not_of("0123456789") != std::string::npos) break;
      numbers.insert(numbers.begin(), std::atoll(token.c_str()));
      name.resize(space);
    }
    if (numbers.size() < 2) continue;
    // Only the first number is a clock stamp and needs the start taken off.
    run.phases.push_back({name, static_cast<double>(numbers[0] - start) * 1e-6,
                          static_cast<double>(numbers[1]) * 1e-6,
                          numbers.size() > 2 ? static_cast<double>(numbers[2]) * 1e-6 : -1.0});
  }
  run.peak_rss_kib = usage.ru_maxrss;
  run.cpu_millis = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3);
  return "";
}

}  // namespace panel_bench
