// The steps a sequence uses to check what the drive did and to bring an axis out of fault, and
// what a code means, which needs no network.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "cia402/cia402.h"
#include "cia402/error_codes.h"
#include "cia402/hex_word.h"
#include "cia402/object_gate.h"
#include "cia402/object_table.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/image_sample.h"
#include "cli/drive_io/object_access.h"
#include "cli/drive_io/poll.h"
#include "cli/drive_io/stop_request.h"
#include "drive/fault_reset_procedure.h"
#include "drive/status_word_text.h"
#include "platform/winapi/clock.h"

namespace vexo_cli::handlers {
namespace {

// Polling interval for waiting on a condition and for stepping a fault reset.
constexpr uint32_t kPollMillis = 1;
// A sleep looks for a stop request this often.
constexpr uint32_t kSleepPollMillis = 10;

// Gives the last sample in words for the endings of WaitFor, so that success, fault, time-out and
// interruption all show what the axis was doing.
std::string SampleText(const ImageSample& sample) {
  return StatusPhrase(sample.status_word) + ", position " + std::to_string(sample.position_actual) +
         ", velocity " + std::to_string(sample.velocity_actual);
}

// A set condition is met by any one bit of the mask, a clear condition only when all of them are
// off. With mask 0x000C and word 0x0004, the first holds and the second does not. The window
// matters only to the position and velocity kinds.
bool Met(const WaitCondition& condition, int32_t window, const ImageSample& sample) {
  switch (condition.kind) {
    case WaitCondition::Kind::kBitSet:
      return (sample.status_word & condition.mask) != 0;
    case WaitCondition::Kind::kBitClear:
      return (sample.status_word & condition.mask) == 0;
    case WaitCondition::Kind::kPosition:
      // Widened to 64 bits before subtracting, because 2000000000 and -2000000000 lie 4000000000
      // apart, which 32 bits cannot hold. The window is inclusive: with target 1000 and window 5,
      // 1005 is met and 1006 is not.
      return std::llabs(static_cast<int64_t>(sample.position_actual) - condition.position) <=
             window;
    case WaitCondition::Kind::kVelocityZero:
      // Widening matters here too, as the lowest 32-bit value has no positive counterpart in 32
      // bits.
      return std::llabs(static_cast<int64_t>(sample.velocity_actual)) <= window;
  }
  // A kind without a case above counts as not met, so a wait on it would end by fault, time-out or
  // interruption.
  return false;
}

ExitStatus NoImage(const AxisRef& axis, Streams& streams) {
  streams.err << AxisLabel(axis) << ": " << DescribeCode(ErrInImage) << '\n';
  return ExitStatus::kOperationFailed;
}

// Compares without regard to case. The sizes must be compared first, because std::equal is given
// no end for the second string and would read past a shorter one. The casts keep negative char
// values away from tolower, for which they are undefined.
bool SameName(const std::string& written, const std::string& shown) {
  return written.size() == shown.size() &&
         std::equal(written.begin(), written.end(), shown.begin(), [](char left, char right) {
           return std::tolower(static_cast<unsigned char>(left)) ==
                  std::tolower(static_cast<unsigned char>(right));
         });
}

}  // namespace

// Samples the process image until one of the endings below applies. Their order decides the exit
// status when several hold at once: missing image, condition met, fault, time-out, stop request.
// The JSON object lives outside the lambda and is overwritten on each pass, so on success it holds
// the sample that met the condition.
ExitStatus WaitFor(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const ScriptingFields& fields = command.scripting;
  const WaitCondition& condition = fields.wait_condition;
  // A wait for the fault bit itself, set or clear, must not be ended by the fault check below;
  // otherwise waiting for a fault to clear would fail on the first sample. The mask has to be
  // exactly the fault bit: a mask with further bits is still ended by a fault.
  const bool about_fault =
      condition.mask == cia402::sw::kFault && (condition.kind == WaitCondition::Kind::kBitSet ||
                                               condition.kind == WaitCondition::Kind::kBitClear);
  Json json = AxisJson(axis);
  json["command"] = "wait";
  json["condition"] = fields.condition;
  Poll poll(kPollMillis);
  return poll.Until([&]() -> std::optional<ExitStatus> {
    // Taken before the sample, so the time a read takes counts only from the next pass on.
    const uint32_t elapsed = poll.ElapsedMs();
    const auto sample = SampleImage(drive, axis.number);
    if (!sample) return NoImage(axis, streams);
    json["elapsed_ms"] = elapsed;
    json["status_word"] = cia402::HexWord(sample->status_word);
    json["position"] = sample->position_actual;
    json["velocity"] = sample->velocity_actual;
    // Tested ahead of the other endings, so a sample that meets the condition is a success even if
    // it also shows a fault or comes after the deadline.
    if (Met(condition, fields.window, *sample)) {
      json["result"] = "met";
      PrintResult(command.json, streams, json,
                  AxisLabel(axis) + ": " + fields.condition + " after " + std::to_string(elapsed) +
                      " ms (" + SampleText(*sample) + ")");
      return ExitStatus::kSuccess;
    }
    // Ends the wait at once instead of letting it run into the time-out. The error code is read
    // only here, after the fault has been seen, and may be absent.
    if (!about_fault && (sample->status_word & cia402::sw::kFault) != 0) {
      const std::optional<uint16_t> code = ReadErrorCode(drive, axis.number);
      streams.err << AxisLabel(axis) << " faulted while waiting for " << fields.condition << " ("
                  << SampleText(*sample) << FaultCodeDetail(code) << ")" << FaultWords(code)
                  << '\n';
      return ExitStatus::kOperationFailed;
    }
    // Strictly greater, so a limit of 1000 ms still allows a pass at 1000 and ends at 1001. Since
    // the sample is tested first, even a limit of 0 gets one look at the axis.
    if (elapsed > command.timeout_ms) {
      streams.err << "time-out: " << AxisLabel(axis) << " did not show " << fields.condition
                  << " within " << command.timeout_ms << " ms (" << SampleText(*sample) << ")\n";
      return ExitStatus::kTimeOut;
    }
    if (InterruptRequested()) {
      streams.err << "interrupted: " << AxisLabel(axis) << " did not show " << fields.condition
                  << " yet (" << SampleText(*sample) << ")\n";
      return ExitStatus::kInterrupted;
    }
    return std::nullopt;
  });
}

ExitStatus SleepFor(const Command& command, const NetworkSession&, Streams& streams) {
  Poll poll(kSleepPollMillis);
  // Yields true when the time has run out and false when a stop request cut it short; the message
  // for the latter is already written inside.
  const bool slept = poll.Until([&]() -> std::optional<bool> {
    const uint32_t elapsed = poll.ElapsedMs();
    // Tested before the stop request, so a sleep of 0 ms ends on the first pass and a request
    // arriving with the last moment does not spoil a finished sleep.
    if (elapsed >= command.scripting.sleep_ms) return true;
    if (InterruptRequested()) {
      streams.err << "interrupted after " << elapsed << " of " << command.scripting.sleep_ms
                  << " ms of sleep\n";
      return false;
    }
    // Shortens the last pause so the sleep does not overrun by a whole interval: with 25 ms asked
    // and 20 elapsed, the pause is 5 ms instead of 10. The subtraction cannot wrap, as an elapsed
    // time at or past the target has returned above.
    poll.PauseOnce(std::min<uint32_t>(command.scripting.sleep_ms - elapsed, kSleepPollMillis));
    return std::nullopt;
  });
  if (!slept) return ExitStatus::kInterrupted;
  Json json;
  json["command"] = "sleep";
  json["ms"] = command.scripting.sleep_ms;
  PrintResult(command.json, streams, json,
              "slept " + std::to_string(command.scripting.sleep_ms) + " ms");
  return ExitStatus::kSuccess;
}

// Takes a single look and does not wait for the value to appear. States are compared by name or
// decoded value, everything else as a number between two bounds. A failed read returns early
// without JSON, whereas a mismatch still produces the full record.
ExitStatus Expect(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const Expectation& expectation = command.scripting.expectation;
  const int32_t axis_number = axis.number;
  std::string what = expectation.what;
  std::string seen;
  bool matches = false;

  if (expectation.what == "state" || expectation.what == "al-state") {
    if (expectation.what == "state") {
      const auto sample = SampleImage(drive, axis_number);
      if (!sample) return NoImage(axis, streams);
      seen = PowerStateScriptWord(cia402::DecodePowerState(sample->status_word));
      // The word is added for the reader only; the comparison below uses the decoded state of the
      // same sample, not this text.
      seen += " (status word " + cia402::HexWord(sample->status_word) + ")";
      matches = cia402::DecodePowerState(sample->status_word) == expectation.power_state;
    } else {
      seen = AlStateOfSlave(drive.GetSlaveIndex());
      matches = SameName(seen, expectation.name);
    }
  } else {
    int64_t value = 0;
    // From the process image where the value is mapped there, else by SDO.
    struct SdoValue {
      const char* what;
      const cia402::ObjectDescription& object;
    };
    // Names listed here are read by SDO. Any other name without an object falls through to the
    // process image further down, so a new SDO quantity needs an entry here.
    static constexpr SdoValue kSdoValues[] = {
        {"command-position", cia402::objects::kPositionDemand},
        {"command-velocity", cia402::objects::kVelocityDemand},
        {"error-code", cia402::objects::kErrorCode},
        {"following-error", cia402::objects::kFollowingErrorActual},
    };
    std::optional<SizedObject> object = expectation.object;
    // An object named with its size alone is read as signed when a bound is negative.
    bool is_signed =
        object && object->from_table ? object->is_signed : expectation.low.value_or(0) < 0;
    for (const SdoValue& known : kSdoValues) {
      if (expectation.what == known.what) {
        object = SizedObject{known.object.index, known.object.sub, known.object.Size()};
        is_signed = known.object.IsSigned();
      }
    }
    if (object) {
      // The index is adapted to the axis before both the read and the messages, so a failure names
      // the object actually addressed.
      const uint16_t index = cia402::IndexForAxis(object->index, axis_number);
      // An object given by number is reported under its number for this axis; a quantity from the
      // table keeps the name it was asked by.
      if (expectation.object) what = cia402::ObjectNumber(index, object->sub);
      uint64_t raw = 0;
      int32_t error = 0;
      if (!ReadObject(drive, index, object->sub, object->size, raw, error)) {
        streams.err << "expect: read of " << ObjectFailure(index, object->sub, object->size, error)
                    << '\n';
        return ExitStatus::kOperationFailed;
      }
      // Signedness decides the outcome: two raw bytes 0xFFFB are -5 when signed, within -10 to 10,
      // but 65531 when unsigned, far outside.
      value = ValueFromRaw(raw, object->size, is_signed);
    } else {
      const auto sample = SampleImage(drive, axis_number);
      if (!sample) return NoImage(axis, streams);
      // The last arm is the fallback, so "status-word" and any name not tested before it yield the
      // status word.
      value = expectation.what == "position"   ? sample->position_actual
              : expectation.what == "velocity" ? sample->velocity_actual
              : expectation.what == "mode"     ? sample->mode_display
                                               : sample->status_word;
    }
    if (expectation.what == "status-word") {
      seen = cia402::HexWord(static_cast<uint16_t>(value));
    } else if (expectation.what == "error-code") {
      seen = cia402::DescribeErrorCode(static_cast<uint16_t>(value));
    } else {
      seen = std::to_string(value);
    }
    // Both bounds are inclusive and are dereferenced unchecked, so each numeric expectation must
    // arrive with low and high set. An exact value is a range with equal ends: 100 to 100 accepts
    // only 100.
    matches = value >= *expectation.low && value <= *expectation.high;
  }

  Json json = AxisJson(axis);
  json["command"] = "expect";
  json["what"] = what;
  json["expected"] = expectation.written;
  json["seen"] = seen;
  json["result"] = matches ? "as expected" : "unexpected";
  // With JSON asked for, a mismatch is told twice: the record on the output stream for a script,
  // the sentence on the error stream.
  if (!matches) {
    if (command.json) PrintJson(streams.out, json);
    streams.err << "expect failed: " << AxisLabel(axis) << " " << what << " is " << seen
                << ", expected " << expectation.written << '\n';
    return ExitStatus::kOperationFailed;
  }
  PrintResult(
      command.json, streams, json,
      AxisLabel(axis) + ": " + what + " is " + seen + " (expected " + expectation.written + ")");
  return ExitStatus::kSuccess;
}

// Drives the reset procedure step by step from this loop. The time limit is handed to the
// procedure, as the loop has no deadline of its own, and success or failure is read from its
// result once it has stopped running.
ExitStatus FaultReset(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  FaultResetProcedure procedure(session.Drive(), command.timeout_ms);
  procedure.Start(axis.number);
  Poll poll(kPollMillis);
  poll.Until([&]() -> std::optional<bool> {
    // Covers a procedure that has already ended in Start, which then gets no step.
    if (!procedure.Running()) return true;
    if (InterruptRequested()) {
      // The procedure is told before the loop ends, so that the result read below can carry the
      // stopped ending and map to kInterrupted.
      procedure.RequestStop();
      return true;
    }
    procedure.Step();
    return procedure.Running() ? std::nullopt : std::optional<bool>(true);
  });
  const FaultResetProcedure::Outcome& outcome = procedure.Result();
  if (!outcome.reset) {
    streams.err << outcome.text << '\n';
    return outcome.ending == FaultResetProcedure::Ending::kStopped ? ExitStatus::kInterrupted
                                                                   : ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = "fault-reset";
  // The status word is optional and is dereferenced only on this path, which relies on a
  // successful reset having recorded one.
  json["result"] = PowerStateScriptWord(cia402::DecodePowerState(*outcome.status_word));
  json["status_word"] = cia402::HexWord(*outcome.status_word);
  json["elapsed_ms"] = poll.ElapsedMs();
  PrintResult(command.json, streams, json, outcome.text);
  return ExitStatus::kSuccess;
}

ExitStatus Explain(const Command& command, const NetworkSession&, Streams& streams) {
  // An empty result means the number is in none of the known code families. The failure message
  // then quotes the code as the user wrote it, while success prints the form the explanation
  // carries.
  const std::optional<CodeExplanation> explained = ExplainCode(command.explain_code);
  if (!explained) {
    streams.err << "explain: " << command.explain_text
                << " is no CiA 402 error code (0 to 0xFFFF), and no SDO abort code, drive layer "
                   "code or SDK code of the simulated controller that vexo-drive knows\n";
    return ExitStatus::kOperationFailed;
  }
  Json json;
  json["command"] = "explain";
  json["code"] = explained->code;
  json["kind"] = explained->kind;
  json["meaning"] = explained->meaning;
  PrintResult(command.json, streams, json,
              explained->code + "  " + explained->kind + ": " + explained->meaning);
  return ExitStatus::kSuccess;
}

}  // namespace vexo_cli::handlers
