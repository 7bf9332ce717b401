/*
 * Turns SIGINT into a flag for polling code; the scoped object restores the earlier handler.
 */
#include "cli/interrupt.h"

#include <csignal>

namespace vexo_cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int /*signal*/) {
  g_interrupted = 1;
}

}  // namespace

ScopedInterruptHandler::ScopedInterruptHandler() {
  // Cleared before the handler goes in, so a Ctrl-C arriving right after is kept.
  g_interrupted = 0;
  previous_ = std::signal(SIGINT, OnInterrupt);
}

ScopedInterruptHandler::~ScopedInterruptHandler() {
  std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_);
}

bool InterruptRequested() {
  return g_interrupted != 0;
}

}  // namespace vexo_cli
