// The requests to end that reach the Linux panel as signals: SIGTERM (a desktop logging out, a
// service manager stopping a kiosk session, kill), SIGINT (Ctrl-C in the terminal it was started
// from), SIGHUP (that terminal closed) and SIGQUIT (Ctrl-\). Each ends the panel as closing its
// window does, so the network is closed before the process ends.
//
// The handler only writes the signal's number into a pipe; the GUI thread reads it when it waits
// for the operator (an event loop watching ReadDescriptor), or before a window opens. A blocking
// call the signal arrives in is resumed (SA_RESTART), so an SDK call in progress runs to its end.
#pragma once

namespace vexo_app {

class EndingSignals {
 public:
  // Catches the four signals for the object's lifetime; the previous handlers come back after.
  EndingSignals();
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Readable while a signal's request waits to be taken.
  int ReadDescriptor() const { return read_end_; }
  // Takes the requests that wait; true when at least one did. Never blocks.
  bool Take();
  // 128 + the first signal's number, as a shell reports a process that the signal ended; or
  // `status` when none arrived (those still waiting are taken first).
  int ExitStatus(int status);

 private:
  int read_end_ = -1;
  int first_ = 0;
};

}  // namespace vexo_app
