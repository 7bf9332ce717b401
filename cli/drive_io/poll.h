// Every wait of the tool on the drive: a look, then a pause, on the program's clock
// (Sleep/timeGetTime), so that each wait runs in virtual time in the tests. The look ends the wait
// by returning a value; it reads the time since the poll began where its decision needs it, so a
// slow read of the drive counts as it did.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/winapi/clock.h"

namespace vexo_cli {

class Poll {
 public:
  explicit Poll(uint32_t pause_ms) : start_ms_(timeGetTime()), pause_ms_(pause_ms) {}

  // Milliseconds since the poll began.
  uint32_t ElapsedMs() const { return timeGetTime() - start_ms_; }
  // A shorter or longer pause after this look only: a sleep that ends on its time, a stream paced
  // to its period.
  void PauseOnce(uint32_t pause_ms) { next_pause_ms_ = pause_ms; }

  // Looks until `look` returns a value (an std::optional that holds one), and returns that value.
  template <typename Look>
  auto Until(Look look) -> typename std::invoke_result_t<Look>::value_type {
    for (;;) {
      if (auto result = look()) return *std::move(result);
      const uint32_t pause = next_pause_ms_.value_or(pause_ms_);
      next_pause_ms_.reset();
      Sleep(pause);
    }
  }

 private:
  uint32_t start_ms_;
  uint32_t pause_ms_;
  std::optional<uint32_t> next_pause_ms_;
};

}  // namespace vexo_cli
