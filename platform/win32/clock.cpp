/*
 * Gives the program one replaceable source of time. CurrentClock returns the clock installed in
 * g_clock, or the steady system clock when that is null, and the Windows-style sleep and time
 * calls at the end follow the same choice. A VirtualClock moves when someone sleeps on it, tick by
 * tick, calling its listeners on the sleeper's thread.
 */
#include "platform/win32/clock.h"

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
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::SleepMicros(uint64_t micros) {
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

// A tick of zero becomes 1, since the loop in SleepMicros would otherwise not end.
VirtualClock::VirtualClock(uint64_t start_micros, uint64_t tick_micros)
    : now_(start_micros), tick_(tick_micros == 0 ? 1 : tick_micros) {}

uint64_t VirtualClock::NowMicros() {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualClock::SleepMicros(uint64_t micros) {
  std::unique_lock lock(mutex_);
  // Time short of a full tick is carried over: with a tick of 1000, a sleep of 2500 moves two
  // ticks and leaves 500, which a later sleep of 500 completes.
  pending_ += micros;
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

Clock& CurrentClock() {
  Clock* clock = g_clock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : TheSystemClock();
}

void SetClock(Clock* clock) {
  g_clock.store(clock, std::memory_order_release);
}

// Keeps the raw pointer, null included, so that the destructor can go back to the system clock.
// Nested scopes must end in reverse order.
ScopedClock::ScopedClock(Clock& clock) : previous_(g_clock.load()) {
  SetClock(&clock);
}
ScopedClock::~ScopedClock() {
  SetClock(previous_);
}

}  // namespace platform

#ifdef _WIN32

namespace platform {

// The parentheses keep the function-like macros of clock.h from renaming the system's calls.
void SleepOnCurrentClock(DWORD milliseconds) {
  if (g_clock.load(std::memory_order_acquire) == nullptr) {
    (::Sleep)(milliseconds);
  } else {
    // Widened before the multiplication: 5,000,000 ms is 5,000,000,000 microseconds, more than 32
    // bits hold.
    CurrentClock().SleepMicros(static_cast<uint64_t>(milliseconds) * 1000);
  }
}

DWORD TimeOnCurrentClock() {
  if (g_clock.load(std::memory_order_acquire) == nullptr) return (::timeGetTime)();
  // The cast keeps the low 32 bits, so callers need unsigned differences to measure across the
  // wrap.
  return static_cast<DWORD>(CurrentClock().NowMicros() / 1000);
}

}  // namespace platform

#else

void Sleep(DWORD milliseconds) {
  platform::CurrentClock().SleepMicros(static_cast<uint64_t>(milliseconds) * 1000);
}

DWORD timeGetTime() {
  // Milliseconds in 32 bits, wrapping every 2^32 ms like the system's multimedia timer.
  return static_cast<DWORD>(platform::CurrentClock().NowMicros() / 1000);
}

#endif
