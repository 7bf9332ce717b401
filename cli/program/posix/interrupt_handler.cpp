// SIGINT, SIGTERM, SIGHUP and SIGPIPE all end a run the way Ctrl-C does. The handlers do not ask
// for restarted calls, so a blocking read or poll returns at once with EINTR.
#include <signal.h>

#include <array>

#include "cli/drive_io/stop_request_state.h"
#include "cli/program/interrupt.h"

namespace vexo_cli {
namespace {

struct Caught {
  int signal;
  StopRequest request;
};

constexpr std::array<Caught, 4> kCaught = {{
    {SIGINT, StopRequest::kInterrupt},
    {SIGTERM, StopRequest::kTerminate},
    {SIGHUP, StopRequest::kHangUp},
    {SIGPIPE, StopRequest::kOutputClosed},
}};

std::array<struct sigaction, kCaught.size()> g_previous{};

extern "C" void OnStopSignal(int signal) {
  for (const Caught& caught : kCaught) {
    if (caught.signal == signal) interrupt_state::Request(caught.request);
  }
}

}  // namespace

ScopedInterruptHandler::ScopedInterruptHandler() {
  interrupt_state::g_request = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kCaught.size(); ++i) {
    sigaction(kCaught[i].signal, &action, &g_previous[i]);
  }
}

ScopedInterruptHandler::~ScopedInterruptHandler() {
  for (std::size_t i = 0; i < kCaught.size(); ++i) {
    sigaction(kCaught[i].signal, &g_previous[i], nullptr);
  }
}

}  // namespace vexo_cli
