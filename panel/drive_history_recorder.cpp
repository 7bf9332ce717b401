/*
 * Turns drive events and message boxes into DriveHistory entries. Boxes arrive by callback,
 * through the presenter installed in the constructor or the watch on foreign boxes, and go
 * straight to RecordBox; drive events are pulled by Drain, which hands each one to Record. Record
 * also keeps, per axis, the code read at the last rising edge and a count of those edges, which
 * RisenCode and RisingEdges give out. StatusWord and WhyNoStatusWord use none of that state and
 * ask the acquisition for its latest sample.
 */
#include "panel/drive_history_recorder.h"

#include <memory>
#include <vector>

#include "platform/winapi/clock.h"

namespace {

HistoryEvent HistoryEventOf(drive::DriveEventKind kind) {
  switch (kind) {
    case drive::DriveEventKind::kFaultRose:
      return HistoryEvent::kFaultRose;
    case drive::DriveEventKind::kFaultCleared:
      return HistoryEvent::kFaultCleared;
    case drive::DriveEventKind::kWarningRose:
      return HistoryEvent::kWarningRose;
    case drive::DriveEventKind::kWarningCleared:
      return HistoryEvent::kWarningCleared;
    case drive::DriveEventKind::kLeftOperational:
      return HistoryEvent::kLeftOperational;
    case drive::DriveEventKind::kBackInOperational:
      return HistoryEvent::kBackInOperational;
  }
  // Reached only by a value that no case names. Without a default label, a compiler that warns
  // about unhandled enumerators can point here when a kind is added.
  return HistoryEvent::kMessageBox;
}

}  // namespace

DriveHistoryRecorder::DriveHistoryRecorder(const SixAxisDrive& drive,
                                           const drive::ImageAcquisition& acquisition,
                                           DriveHistory& history, WallClock wall_clock)
    : drive_(drive),
      acquisition_(acquisition),
      history_(history),
      wall_clock_(wall_clock),
      foreign_boxes_([this](const std::string& text) { RecordBox(text); }) {
  // Every box goes on to whoever showed boxes before; the history only takes note of it first.
  // The presenter may be called from a controller library's own thread: the history locks.
  auto shared = std::make_shared<platform::MessageBoxPresenter>();
  // The previous presenter is known only once this call returns, after the lambda has been built,
  // so the lambda reads it through a shared slot that is filled afterwards. An empty slot sends
  // the box to standard error.
  previous_presenter_ =
      platform::SetMessageBoxPresenter([this, shared](const platform::MessageBoxRequest& request) {
        RecordBox(request.text);
        return *shared ? (*shared)(request) : platform::PresentOnStandardError(request);
      });
  *shared = previous_presenter_;
}

DriveHistoryRecorder::~DriveHistoryRecorder() {
  // Later boxes would otherwise call a lambda that captured a destroyed recorder.
  platform::SetMessageBoxPresenter(std::move(previous_presenter_));
}

void DriveHistoryRecorder::RecordBox(const std::string& text) {
  HistoryEntry entry;
  entry.time = wall_clock_(0);
  entry.event = HistoryEvent::kMessageBox;
  entry.text = text;
  history_.Add(std::move(entry));
}

void DriveHistoryRecorder::Drain() {
  std::vector<drive::DriveEvent> events;
  acquisition_.CopyEvents(event_cursor_, events);
  for (const drive::DriveEvent& event : events) Record(event);
}

void DriveHistoryRecorder::Record(const drive::DriveEvent& event) {
  HistoryEntry entry;
  const uint64_t now_us = platform::CurrentClock().NowMicros();
  // The event's age in whole milliseconds: seen at 5,000,000 us and taken at 5,120,500 us, it is
  // 120 ms old. The comparison keeps the unsigned subtraction from wrapping to a huge age when the
  // event's time is not before now.
  entry.time = wall_clock_(now_us > event.time_us ? (now_us - event.time_us) / 1000 : 0);
  entry.event = HistoryEventOf(event.kind);
  entry.axis = event.axis;
  // Axes count from 1 and the arrays from 0. An event with an axis outside the range touches
  // neither array and gets no status word or error code.
  if (event.axis >= 1 && event.axis <= cia402::kAxisCount) {
    const auto slot = static_cast<std::size_t>(event.axis - 1);
    auto& code = risen_code_[slot];
    if (entry.event == HistoryEvent::kFaultRose || entry.event == HistoryEvent::kWarningRose) {
      uint16_t read = 0;
      int32_t error = 0;
      // A failed read, returning 0, empties the slot, so this entry does not carry the code of an
      // earlier edge. The edge is counted all the same.
      code = drive_.GetErrorCode(event.axis, &read, &error) != 0 ? std::optional<uint16_t>(read)
                                                                 : std::nullopt;
      ++rising_edges_[slot];
    }
    entry.status_word = event.status_word;
    entry.error_code = code;
  } else if (entry.event == HistoryEvent::kLeftOperational) {
    entry.text = drive::SampleStateWords(event.why);
  }
  history_.Add(std::move(entry));
}

std::optional<uint16_t> DriveHistoryRecorder::StatusWord(int32_t axis) const {
  if (axis < 1 || axis > cia402::kAxisCount) return std::nullopt;
  const std::optional<drive::AcquiredSample> latest = acquisition_.LatestSample();
  // An invalid latest sample gives no status word even if an earlier one was valid.
  if (!latest || latest->state != drive::SampleState::kValid) return std::nullopt;
  return latest->image.Axis(axis).status_word;
}

std::string DriveHistoryRecorder::WhyNoStatusWord() const {
  const std::optional<drive::AcquiredSample> latest = acquisition_.LatestSample();
  return latest ? drive::SampleStateWords(latest->state) : "not sampled yet";
}

std::optional<uint16_t> DriveHistoryRecorder::RisenCode(int32_t axis) const {
  if (axis < 1 || axis > cia402::kAxisCount) return std::nullopt;
  return risen_code_[static_cast<std::size_t>(axis - 1)];
}

uint64_t DriveHistoryRecorder::RisingEdges(int32_t axis) const {
  if (axis < 1 || axis > cia402::kAxisCount) return 0;
  return rising_edges_[static_cast<std::size_t>(axis - 1)];
}
