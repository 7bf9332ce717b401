// Ctrl-C as a request to stop: a wait, a watch or a sequence notices it at its next poll and ends
// cleanly, so the network is always closed before the program exits.
#pragma once

namespace vexo_cli {

// Installs the SIGINT handler for its lifetime and clears any earlier request; the previous handler
// comes back afterwards.
class ScopedInterruptHandler {
 public:
  ScopedInterruptHandler();
  ~ScopedInterruptHandler();
  ScopedInterruptHandler(const ScopedInterruptHandler&) = delete;
  ScopedInterruptHandler& operator=(const ScopedInterruptHandler&) = delete;

 private:
  using Handler = void (*)(int);
  Handler previous_;
};

bool InterruptRequested();

}  // namespace vexo_cli
