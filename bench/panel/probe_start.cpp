#include "bench/panel/probe_start.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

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
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return "cannot start " + probe;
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
    // "phase <name of several words> <ns> <cpu ns>"
    if (line.rfind("phase ", 0) != 0) continue;
    const auto cpu_space = line.rfind(' ');
    const auto at_space =
        cpu_space == std::string::npos ? cpu_space : line.rfind(' ', cpu_space - 1);
    if (at_space == std::string::npos || at_space <= 6) continue;
    const long long at_ns = std::atoll(line.c_str() + at_space + 1);
    const long long cpu_ns = std::atoll(line.c_str() + cpu_space + 1);
    run.phases.push_back({line.substr(6, at_space - 6), static_cast<double>(at_ns - start) * 1e-6,
                          static_cast<double>(cpu_ns) * 1e-6});
  }
  run.peak_rss_kib = usage.ru_maxrss;
  run.cpu_millis = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3);
  return "";
}

}  // namespace panel_bench
