// What both start-up probes report on standard output, read by probe_start.cpp: one line
// "phase <name> <ns> <cpu ns> <own cpu ns>" per step of start-up that has finished (the monotonic
// clock when it did, the CPU time the process had used by then, and the CPU time of the thread
// that ended the step: on a busy machine the wall times of short steps scatter, their CPU times
// much less; where another of the program's threads works beside start-up, only the last says
// what the step itself cost),
// then "shown <ns>" once the dialog is visible. Also the application both probes create, which
// marks the end of the dialog's first paint: the end of the outermost event whose handling
// delivered the first paint event (Qt paints a window and its controls inside one expose or
// update). Header only: the bare probe links nothing but Qt.
#pragma once

#include <QApplication>
#include <QEvent>
#include <array>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace probe_report {

inline long long MonotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline long long CpuNanos(clockid_t clock) {
  timespec used{};
  clock_gettime(clock, &used);
  return static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec;
}

// The steps in the order they end; a step that repeats (a second dialog) keeps its first time.
// A step may end on another thread than start-up's.
class Phases {
 public:
  void Mark(const char* name) {
    const std::lock_guard lock(mutex_);
    const long long now = MonotonicNanos();
    for (std::size_t i = 0; i < count_; ++i) {
      if (names_[i] == name) return;
    }
    if (count_ == names_.size()) return;
    names_[count_] = name;
    times_[count_] = now;
    cpu_[count_] = CpuNanos(CLOCK_PROCESS_CPUTIME_ID);
    own_cpu_[count_] = CpuNanos(CLOCK_THREAD_CPUTIME_ID);
    ++count_;
  }
  // Written once, after the dialog is up, so that writing costs start-up nothing.
  void Print() {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < count_; ++i) {
      std::printf("phase %s %lld %lld %lld\n", names_[i], times_[i], cpu_[i], own_cpu_[i]);
    }
  }

 private:
  std::array<const char*, 32> names_{};
  std::array<long long, 32> times_{};
  std::array<long long, 32> cpu_{};
  std::array<long long, 32> own_cpu_{};
  std::size_t count_ = 0;
  std::mutex mutex_;
};

inline Phases& ThePhases() {
  static Phases phases;
  return phases;
}

class ProbeApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool Painted() const { return painted_; }

  bool notify(QObject* receiver, QEvent* event) override {
    if (event->type() == QEvent::Paint) paint_seen_ = true;
    ++depth_;
    const bool result = QApplication::notify(receiver, event);
    --depth_;
    if (depth_ == 0 && paint_seen_ && !painted_) {
      painted_ = true;
      ThePhases().Mark("first paint");
    }
    return result;
  }

 private:
  int depth_ = 0;
  bool paint_seen_ = false;
  bool painted_ = false;
};

// Once the dialog is visible and painted: the phases, then "shown" with the time it was first
// seen visible (as before the paint was waited for).
inline void Report(long long shown_at) {
  ThePhases().Print();
  std::printf("shown %lld\n", shown_at);
  std::fflush(stdout);
}

}  // namespace probe_report
