/*
 * Keeps a process-wide clock pointer and two kinds of clock to go with it: the system's steady
 * one, used while the pointer is null, and a virtual one whose time advances through SleepMicros.
 * InstalledClock gives the raw pointer, so a caller can tell whether a clock has been set;
 * CurrentClock resolves it to a usable clock.
 */
#include "platform/winapi/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

SystemClock& TheSystemClock() {
  static SystemClock clock;
  return clock;
}

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

uint64_t SystemClock::NowMicros() {
  using namespace std::chrono;
  // Steady time does not step back, but its origin is arbitrary: use differences, not the value as
  // a date.
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMicros(uint64_t micros) {
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

VirtualClock::VirtualClock(uint64_t start_micros, uint64_t tick_micros)
    : now_(start_micros), tick_(tick_micros == 0 ? 1 : tick_micros) {}

uint64_t VirtualClock::NowMicros() {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualClock::SleepMicros(uint64_t micros) {
  std::unique_lock lock(mutex_);
  pending_ += micros;
  // A long sleep is played as separate ticks: from 0 with a tick of 1000, sleeping 3000 calls the
  // listeners at 1000, 2000 and 3000.
  while (pending_ >= tick_) {
    pending_ -= tick_;
    now_ += tick_;
    const uint64_t now = now_;
    // Copy, so that a listener may attach or detach while it runs.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) listener(now);
  }
}

int VirtualClock::Attach(Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace_back(next_id_, std::move(listener));
  return next_id_++;
}

void VirtualClock::Detach(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

Clock* InstalledClock() {
  return g_clock.load(std::memory_order_acquire);
}

Clock& CurrentClock() {
  Clock* clock = InstalledClock();
  return clock != nullptr ? *clock : TheSystemClock();
}

void SetClock(Clock* clock) {
  // The pointer is not owned: a clock must stay alive for as long as it is installed.
  g_clock.store(clock, std::memory_order_release);
}

ScopedClock::ScopedClock(Clock& clock) : previous_(g_clock.load()) {
  SetClock(&clock);
}
ScopedClock::~ScopedClock() {
  SetClock(previous_);
}

}  // namespace platform
