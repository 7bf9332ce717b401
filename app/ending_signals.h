// The requests to end that reach the Linux panel as signals: SIGTERM (a desktop logging out, a
// service manager stopping a kiosk session, kill), SIGINT (Ctrl-C in the terminal it was started
// from), SIGHUP (that terminal closed) and SIGQUIT (Ctrl-\). Each ends the panel as closing its
// window does, so the network is closed before the process ends.
//
// The handler only writes the signal's number into a pipe; the GUI thread reads it when it waits
// for the operator (an event loop watching ReadDescriptor), or before a window opens. A blocking
// call the signal arrives in is resumed (SA_RESTART), so an SDK call in progress runs to its end.
// A second request while the first is being served (a close that hangs) is not waited on: the
// signal's own default action ends the process at once. Once the panel has closed, the process
// ends by the first signal (EndByTheSignal), so its parent sees what ended it.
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
  // Ends the process by the first signal that arrived, its default action restored (a shell then
  // reports 128 + its number); returns when none arrived (those still waiting are taken first).
  void EndByTheSignal();

 private:
  int read_end_ = -1;
  int first_ = 0;
};

}  // namespace vexo_app
