#include "panel/drive_history_recorder.h"

#include <memory>

DriveHistoryRecorder::DriveHistoryRecorder(const SixAxisDrive& drive, DriveHistory& history,
                                           WallClock wall_clock)
    : drive_(drive), history_(history), wall_clock_(wall_clock) {
  // Every box goes on to whoever showed boxes before; the history only takes note of it first.
  // The presenter may be called from a controller library's own thread: the history locks.
  auto shared = std::make_shared<platform::MessageBoxPresenter>();
  previous_presenter_ =
      platform::SetMessageBoxPresenter([this, shared](const platform::MessageBoxRequest& request) {
        HistoryEntry entry;
        entry.time = wall_clock_();
        entry.event = HistoryEvent::kMessageBox;
        entry.text = request.text;
        history_.Add(std::move(entry));
        return *shared ? (*shared)(request) : platform::PresentOnStandardError(request);
      });
  *shared = previous_presenter_;
}

DriveHistoryRecorder::~DriveHistoryRecorder() {
  platform::SetMessageBoxPresenter(std::move(previous_presenter_));
}

void DriveHistoryRecorder::Sample() {
  for (int32_t index = 0; index < cia402::kAxisCount; ++index) {
    auto& input = inputs_[static_cast<std::size_t>(index)];
    if (!input) {
      input = drive_.GetAxisInputImage(index);
      if (!input) continue;
    }
    const uint16_t status = input->StatusWord();
    const auto slot = static_cast<std::size_t>(index);
    const uint16_t before = last_[slot];
    last_[slot] = status;
    seen_[slot] = true;
    const int32_t axis = index + 1;
    const auto rose = [&](uint16_t bit) { return (status & bit) != 0 && (before & bit) == 0; };
    const auto cleared = [&](uint16_t bit) { return (status & bit) == 0 && (before & bit) != 0; };
    if (rose(cia402::sw::kFault)) RecordEdge(axis, HistoryEvent::kFaultRose, status);
    if (rose(cia402::sw::kWarning)) RecordEdge(axis, HistoryEvent::kWarningRose, status);
    if (cleared(cia402::sw::kFault)) RecordEdge(axis, HistoryEvent::kFaultCleared, status);
    if (cleared(cia402::sw::kWarning)) RecordEdge(axis, HistoryEvent::kWarningCleared, status);
  }
}

std::optional<uint16_t> DriveHistoryRecorder::StatusWord(int32_t axis) const {
  if (axis < 1 || axis > cia402::kAxisCount) return std::nullopt;
  const auto slot = static_cast<std::size_t>(axis - 1);
  return seen_[slot] ? std::optional<uint16_t>(last_[slot]) : std::nullopt;
}

std::optional<uint16_t> DriveHistoryRecorder::LiveStatusWord(int32_t axis) {
  if (axis < 1 || axis > cia402::kAxisCount) return std::nullopt;
  auto& input = inputs_[static_cast<std::size_t>(axis - 1)];
  if (!input) input = drive_.GetAxisInputImage(axis - 1);
  if (!input) return std::nullopt;
  return input->StatusWord();
}

void DriveHistoryRecorder::RecordEdge(int32_t axis, HistoryEvent event, uint16_t status_word) {
  auto& code = risen_code_[static_cast<std::size_t>(axis - 1)];
  if (event == HistoryEvent::kFaultRose || event == HistoryEvent::kWarningRose) {
    uint16_t read = 0;
    int32_t error = 0;
    code = drive_.GetErrorCode(axis, &read, &error) != 0 ? std::optional<uint16_t>(read)
                                                         : std::nullopt;
  }
  HistoryEntry entry;
  entry.time = wall_clock_();
  entry.event = event;
  entry.axis = axis;
  entry.status_word = status_word;
  entry.error_code = code;
  history_.Add(std::move(entry));
}
