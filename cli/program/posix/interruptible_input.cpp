#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "cli/drive_io/stop_request.h"
#include "cli/program/interruptible_input.h"

namespace vexo_cli {
namespace {

// A signal wakes poll at once (its handler does not restart calls); the bound only covers one
// that arrives between the check and the poll.
constexpr int kPollMillis = 50;

}  // namespace

std::size_t InterruptibleInputBuffer::ReadSome(char* buffer, std::size_t size) {
  for (;;) {
    if (InterruptRequested()) return 0;
    pollfd input{descriptor_, POLLIN, 0};
    const int ready = poll(&input, 1, kPollMillis);
    if (ready < 0 && errno != EINTR) return 0;
    if (ready <= 0) continue;
    const ssize_t count = read(descriptor_, buffer, size);
    if (count < 0 && errno == EINTR) continue;
    return count > 0 ? static_cast<std::size_t>(count) : 0;
  }
}

}  // namespace vexo_cli
