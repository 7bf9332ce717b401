// record, and move --record: the drive's process image sampled every millisecond (or period) into
// a CSV file, optionally drawn with gnuplot.
#include <algorithm>

#include "cli/commands/handlers.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/image_sample.h"
#include "cli/drive_io/stop_request.h"
#include "cli/output/plot.h"
#include "cli/output/record_csv.h"
#include "platform/files/replacing_file.h"
#include "platform/winapi/clock.h"

namespace vexo_cli {
namespace handlers {
namespace {

// Samples on a grid of the period from its start; a sample that comes late carries the time it
// was taken, and the grid goes on from there without a burst of catching up.
class Recorder {
 public:
  Recorder(const SixAxisDrive& drive, std::vector<int32_t> axes, uint32_t period_ms,
           platform::ReplacingFile& file)
      : drive_(drive),
        axes_(std::move(axes)),
        period_micros_(uint64_t{period_ms} * 1000),
        file_(file),
        start_(platform::CurrentClock().NowMicros()) {
    file_.Write(std::string(kRecordCsvHeader) + "\n");
  }

  void SampleIfDue(uint64_t now) {
    const uint64_t elapsed = now - start_;
    if (elapsed < next_) return;
    std::string rows;
    for (const int32_t axis : axes_) {
      if (const auto sample = SampleImage(drive_, axis)) {
        rows += RecordCsvRow(elapsed, axis, *sample) + "\n";
      } else {
        missing_ = true;
      }
    }
    file_.Write(rows);
    ++samples_;
    next_ = (elapsed / period_micros_ + 1) * period_micros_;
  }

  uint64_t samples() const { return samples_; }
  bool missing() const { return missing_; }

 private:
  const SixAxisDrive& drive_;
  std::vector<int32_t> axes_;
  uint64_t period_micros_;
  platform::ReplacingFile& file_;
  uint64_t start_;
  uint64_t next_ = 0;
  uint64_t samples_ = 0;
  bool missing_ = false;
};

// A system's sleep of a millisecond often takes longer; sleeping in quarters keeps a sample close
// to every cycle of a 1 ms bus. The virtual clock adds the quarters up to its 1 ms ticks.
constexpr uint64_t kSampleStepMicros = 250;

// The program's clock, with the recorder looking at the image after every step that any code of
// the program sleeps: so the move's own waits drive the recording.
class SamplingClock final : public platform::Clock {
 public:
  SamplingClock(platform::Clock& inner, Recorder& recorder) : inner_(inner), recorder_(recorder) {}

  uint64_t NowMicros() override { return inner_.NowMicros(); }
  void SleepMicros(uint64_t micros) override {
    while (micros > 0) {
      const uint64_t step = std::min<uint64_t>(micros, kSampleStepMicros);
      inner_.SleepMicros(step);
      micros -= step;
      recorder_.SampleIfDue(inner_.NowMicros());
    }
  }

 private:
  platform::Clock& inner_;
  Recorder& recorder_;
};

std::vector<int32_t> AxisNumbers(const Command& command) {
  std::vector<int32_t> numbers;
  for (const AxisRef& axis : command.axes) numbers.push_back(axis.number);
  return numbers;
}

// Commits the file and draws it; the status of the recording's own end comes in.
ExitStatus Finish(const Command& command, Streams& streams, platform::ReplacingFile& file,
                  const Recorder& recorder, ExitStatus status) {
  const ScriptingFields& fields = command.scripting;
  std::string reason;
  if (!file.Commit(reason)) {
    streams.err << "cannot write " << reason << '\n';
    return FirstFailure(status, ExitStatus::kOperationFailed);
  }
  if (recorder.missing()) {
    streams.err << "some samples are missing: " << DescribeCode(ErrInImage) << '\n';
    status = FirstFailure(status, ExitStatus::kOperationFailed);
  }
  Json json;
  json["command"] = "record";
  json["file"] = fields.out_file;
  json["samples"] = recorder.samples();
  std::string text =
      "recorded " + std::to_string(recorder.samples()) + " samples to " + fields.out_file;
  if (!fields.plot_file.empty()) {
    std::vector<int> axes;
    for (const AxisRef& axis : command.axes) axes.push_back(axis.number);
    if (PlotRecording(fields.out_file, fields.plot_file, axes, reason)) {
      json["plot"] = fields.plot_file;
      text += ", drawn in " + fields.plot_file;
    } else {
      streams.err << reason << '\n';
      status = FirstFailure(status, ExitStatus::kOperationFailed);
    }
  }
  PrintResult(command.json, streams, json, text);
  return status;
}

}  // namespace

ExitStatus Record(const Command& command, const NetworkSession& session, Streams& streams) {
  platform::ReplacingFile file;
  std::string reason;
  if (!file.Open(command.scripting.out_file, reason)) {
    streams.err << "cannot write " << reason << '\n';
    return ExitStatus::kOperationFailed;
  }
  Recorder recorder(session.Drive(), AxisNumbers(command), command.period_ms, file);
  platform::Clock& clock = platform::CurrentClock();
  const uint64_t start = clock.NowMicros();
  const uint64_t duration = uint64_t{command.duration_ms.value_or(0)} * 1000;
  ExitStatus status = ExitStatus::kSuccess;
  for (uint64_t now = start;; now = clock.NowMicros()) {
    recorder.SampleIfDue(now);
    if (now - start >= duration) break;
    if (InterruptRequested()) {
      streams.err << "interrupted after " << (now - start) / 1000 << " of " << *command.duration_ms
                  << " ms; what was recorded is kept\n";
      status = ExitStatus::kInterrupted;
      break;
    }
    clock.SleepMicros(kSampleStepMicros);
  }
  return Finish(command, streams, file, recorder, status);
}

ExitStatus RecordingIfAsked(Handler handler, const Command& command, const NetworkSession& session,
                            Streams& streams) {
  if (command.scripting.out_file.empty()) return handler(command, session, streams);
  platform::ReplacingFile file;
  std::string reason;
  if (!file.Open(command.scripting.out_file, reason)) {
    streams.err << "cannot write " << reason << '\n';
    return ExitStatus::kOperationFailed;
  }
  Recorder recorder(session.Drive(), AxisNumbers(command), 1, file);
  platform::Clock& inner = platform::CurrentClock();
  recorder.SampleIfDue(inner.NowMicros());
  ExitStatus status = ExitStatus::kSuccess;
  {
    SamplingClock sampling(inner, recorder);
    platform::ScopedClock scoped(sampling);
    status = handler(command, session, streams);
  }
  return Finish(command, streams, file, recorder, status);
}

}  // namespace handlers
}  // namespace vexo_cli
