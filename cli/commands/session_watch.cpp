#include "cli/commands/session_watch.h"

#include <algorithm>
#include <sstream>

#include "cia402/hex_word.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/drive_io/poll.h"
#include "cli/drive_io/stop_request.h"
#include "cli/drive_io/watch_extras.h"
#include "platform/winapi/clock.h"

namespace vexo_cli {

const char* const kWatchCsvHeader =
    "time_ms,axis,al_state,status_word,command_position,feedback_position,command_velocity,"
    "feedback_velocity,error_code,mode_display";

namespace {

// How often a watch waiting for its next line looks for a stop request.
constexpr uint32_t kDuePollMillis = 10;

template <typename T>
std::string CsvField(const std::optional<T>& value) {
  return value ? std::to_string(*value) : std::string();
}

std::string CsvLine(uint32_t time_ms, const AxisReading& reading) {
  std::ostringstream line;
  line << time_ms << ',' << AxisName(reading.axis) << ',' << reading.al_state << ','
       << (reading.status_word ? cia402::HexWord(*reading.status_word) : std::string()) << ','
       << CsvField(reading.command_position) << ',' << CsvField(reading.feedback_position) << ','
       << CsvField(reading.command_velocity) << ',' << CsvField(reading.feedback_velocity);
  return line.str();
}

// How a stop request ends a watch: Ctrl-C is its ordinary end and a closed output means the reader
// has seen enough (as "watch 1 | head -n 3" does), both a success; a termination or a hang-up is
// reported as such.
ExitStatus StatusOnStop() {
  switch (CurrentStopRequest()) {
    case StopRequest::kNone:
    case StopRequest::kInterrupt:
    case StopRequest::kOutputClosed:
      return ExitStatus::kSuccess;
    case StopRequest::kTerminate:
    case StopRequest::kHangUp:
      break;
  }
  return ExitStatus::kInterrupted;
}

}  // namespace

ExitStatus Watch(const Command& command, const NetworkSession& session, Streams& streams) {
  const bool csv = command.format == WatchFormat::kCsv;
  if (csv) streams.out << kWatchCsvHeader << '\n' << std::flush;
  ExitStatus status = ExitStatus::kSuccess;
  Poll poll(kDuePollMillis);
  // Lines are due on a fixed grid from the start, so a slow read does not shift the later lines.
  for (uint64_t line = 0;; ++line) {
    const uint64_t due = line * command.period_ms;
    if (command.duration_ms && due > *command.duration_ms) break;
    poll.Until([&]() -> std::optional<bool> {
      const uint32_t elapsed = poll.ElapsedMs();
      if (elapsed >= due || InterruptRequested()) return true;
      poll.PauseOnce(static_cast<uint32_t>(std::min<uint64_t>(due - elapsed, kDuePollMillis)));
      return std::nullopt;
    });
    if (InterruptRequested()) return FirstFailure(status, StatusOnStop());
    const uint32_t time_ms = poll.ElapsedMs();
    for (const AxisRef& axis : command.axes) {
      const AxisReading reading = ReadAxis(session.Drive(), axis);
      const WatchExtras extras = ReadWatchExtras(session.Drive(), axis);
      for (const std::string& failure : extras.failures) streams.err << failure << '\n';
      if (!extras.failures.empty()) status = ExitStatus::kOperationFailed;
      // Like the panel's refresh, every failed read is reported and the stream goes on.
      for (const std::string& failure : reading.failures) streams.err << failure << '\n';
      if (!reading.failures.empty()) status = ExitStatus::kOperationFailed;
      if (csv) {
        streams.out << CsvLine(time_ms, reading) << WatchExtrasCsv(extras) << '\n';
      } else {
        nlohmann::ordered_json json;
        json["time_ms"] = time_ms;
        json.update(ToJson(reading));
        AddWatchExtras(extras, json);
        streams.out << json.dump() << '\n';
      }
    }
    streams.out << std::flush;
    // A closed output ends the watch as its reader wanted, on every system (where there is no
    // SIGPIPE the write just fails).
    if (!streams.out) return status;
  }
  return status;
}

}  // namespace vexo_cli
