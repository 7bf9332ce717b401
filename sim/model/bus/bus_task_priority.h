// A controller runs its bus task ahead of the host's ordinary threads: a cycle's write of the
// process image is then not held up halfway by whatever else the machine is doing, and readers
// that compare two copies of the image never meet a half-written one that stays still. The
// simulated bus asks for the same while it runs. Where the system refuses (an unprivileged user
// without a real-time allowance), the thread keeps the ordinary priority and the bus works as
// before, only more exposed to a loaded machine. Each system has its own definition (posix/,
// windows/), chosen by the build.
#pragma once

namespace zsim {

class BusTaskPriority {
 public:
  // Raises the calling thread's priority; the thread keeps it until it ends.
  BusTaskPriority();
  BusTaskPriority(const BusTaskPriority&) = delete;
  BusTaskPriority& operator=(const BusTaskPriority&) = delete;

  // Whether the system granted the raised priority.
  bool raised() const { return raised_; }

 private:
  bool raised_ = false;
};

}  // namespace zsim
