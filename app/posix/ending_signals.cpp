#include "app/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace vexo_app {
namespace {

constexpr std::array<int, 4> kEndingSignals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::array<struct sigaction, kEndingSignals.size()> g_previous{};
// The pipe's write end, for the handler; -1 while no object catches the signals.
volatile sig_atomic_t g_write_end = -1;

// Set by the first request: a later one is not queued behind it. Lock-free, so that handlers
// running at once on two threads agree on which came first.
std::atomic_flag g_requested = ATOMIC_FLAG_INIT;

// The signal's default action, at once (async-signal-safe: sigaction, sigprocmask, raise).
void DieBy(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
}

extern "C" void OnEndingSignal(int signal) {
  if (g_requested.test_and_set()) DieBy(signal);
  // Only async-signal-safe work: one byte into a non-blocking pipe. A full pipe already holds a
  // request, so a byte that does not fit loses nothing.
  const int saved_errno = errno;
  const auto number = static_cast<unsigned char>(signal);
  if (g_write_end >= 0) (void)!write(g_write_end, &number, 1);
  errno = saved_errno;
}

}  // namespace

EndingSignals::EndingSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("The panel cannot catch the signals that end it (pipe)");
    return;
  }
  read_end_ = ends[0];
  g_write_end = ends[1];
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  g_requested.clear();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &action, &g_previous[i]);
  }
}

EndingSignals::~EndingSignals() {
  if (read_end_ < 0) return;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &g_previous[i], nullptr);
  }
  const int write_end = g_write_end;
  g_write_end = -1;
  close(write_end);
  close(read_end_);
}

bool EndingSignals::Take() {
  if (read_end_ < 0) return false;
  bool took = false;
  unsigned char numbers[16];
  ssize_t count = 0;
  while ((count = read(read_end_, numbers, sizeof(numbers))) > 0) {
    if (first_ == 0) first_ = numbers[0];
    took = true;
  }
  return took;
}

void EndingSignals::EndByTheSignal() {
  Take();
  if (first_ == 0) return;
  std::fflush(nullptr);
  DieBy(first_);
  _exit(128 + first_);  // only if the default action were to let the process live on
}

}  // namespace vexo_app
