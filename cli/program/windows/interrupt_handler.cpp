// Ctrl-C, Ctrl-Break and the console's close, log-off and shut-down events end a run the way
// Ctrl-C does. The runtime's SIGINT and SIGTERM (raise) count too. Windows ends the process as
// soon as the handler of a close event returns, so that handler waits until the run has closed
// the network (the system allows about five seconds).
#include <windows.h>

#include <csignal>

#include "cli/drive_io/stop_request_state.h"
#include "cli/program/interrupt.h"

namespace vexo_cli {
namespace {

constexpr DWORD kCloseWaitMillis = 4500;

HANDLE g_finished = nullptr;
using SignalHandler = void (*)(int);
SignalHandler g_previous_int = SIG_DFL;
SignalHandler g_previous_term = SIG_DFL;

extern "C" void OnRuntimeSignal(int signal) {
  interrupt_state::Request(signal == SIGTERM ? StopRequest::kTerminate : StopRequest::kInterrupt);
  // The runtime resets the handler before calling it.
  std::signal(signal, OnRuntimeSignal);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      interrupt_state::Request(StopRequest::kInterrupt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      interrupt_state::Request(StopRequest::kHangUp);
      if (g_finished != nullptr) WaitForSingleObject(g_finished, kCloseWaitMillis);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

ScopedInterruptHandler::ScopedInterruptHandler() {
  interrupt_state::g_request = 0;
  // One event for the process, reset for every run (tests run many in one process).
  if (g_finished == nullptr) g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_finished != nullptr) ResetEvent(g_finished);
  g_previous_int = std::signal(SIGINT, OnRuntimeSignal);
  g_previous_term = std::signal(SIGTERM, OnRuntimeSignal);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ScopedInterruptHandler::~ScopedInterruptHandler() {
  if (g_finished != nullptr) SetEvent(g_finished);
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  std::signal(SIGINT, g_previous_int == SIG_ERR ? SIG_DFL : g_previous_int);
  std::signal(SIGTERM, g_previous_term == SIG_ERR ? SIG_DFL : g_previous_term);
}

}  // namespace vexo_cli
