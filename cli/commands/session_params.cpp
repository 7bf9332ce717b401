// params save, load and diff: a drive axis's parameter set against a JSON file.
#include <iomanip>
#include <optional>
#include <sstream>

#include "cia402/cia402.h"
#include "cia402/object_gate.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/object_access.h"
#include "cli/drive_io/poll.h"
#include "cli/files/parameter_file.h"
#include "platform/files/replacing_file.h"
#include "platform/winapi/clock.h"

namespace vexo_cli::handlers {
namespace {

// The target velocity is mapped to the outputs: the drive refuses it by SDO and takes it from the
// process image, where it shows by SDO a cycle or two later.
constexpr uint32_t kMappedReadBackMillis = 50;
// A short pause, so that a value which shows after a cycle or two is confirmed soon after and
// seldom costs the whole limit above.
constexpr uint32_t kMappedReadBackPollMillis = 1;

// Compares the index as the parameter carries it, before IndexForAxis is applied, so callers must
// pass the parameter unchanged. The answer picks both the way WriteParameter writes and how long
// Verify waits.
bool IsMapped(const Parameter& parameter) {
  return parameter.index == cia402::obj::kTargetVelocity && parameter.sub == 0;
}

// Uses the index as the file has it, while the failure texts of ReadParameter and WriteParameter
// are given the axis's own index; one message can therefore show two numbers for the same
// parameter.
std::string Label(const Parameter& parameter) {
  std::string label = cia402::ObjectNumber(parameter.index, parameter.sub);
  if (!parameter.name.empty()) label += " " + parameter.name;
  return label;
}

// On failure only the failure text is set and value keeps what it had. The value is assigned last,
// after the read has succeeded, which lets ParamsSave pass the parameter's own value field as the
// target.
bool ReadParameter(const SixAxisDrive& drive, int32_t axis, const Parameter& parameter,
                   int64_t& value, std::string& failure) {
  const uint16_t index = cia402::IndexForAxis(parameter.index, axis);
  uint64_t raw = 0;
  int32_t error = 0;
  if (!ReadObject(drive, index, parameter.sub, parameter.size, raw, error)) {
    failure = "read of " + ObjectFailure(index, parameter.sub, parameter.size, error);
    return false;
  }
  value = ValueFromRaw(raw, parameter.size, parameter.is_signed);
  return true;
}

// True means only that the write was accepted, by SDO or through the process image; ParamsLoad
// calls Verify afterwards to learn whether the drive shows the value.
bool WriteParameter(const SixAxisDrive& drive, int32_t axis, const Parameter& parameter,
                    std::string& failure) {
  const uint16_t index = cia402::IndexForAxis(parameter.index, axis);
  int32_t error = 0;
  if (IsMapped(parameter)) {
    // Here a return of 0 is the failure, unlike the bool of WriteObject below.
    if (drive.SetTargetVelocity(axis, static_cast<int32_t>(parameter.value), &error) == 0) {
      failure = DriveFailureText("SetTargetVelocity", error);
      return false;
    }
    return true;
  }
  if (!WriteObject(drive, index, parameter.sub, parameter.size, RawBits(parameter), error)) {
    failure = "write of " + ObjectFailure(index, parameter.sub, parameter.size, error);
    return false;
  }
  return true;
}

// Reads the parameter back until it shows the value (at once for an object written by SDO).
bool Verify(const SixAxisDrive& drive, int32_t axis, const Parameter& parameter,
            std::string& failure) {
  Poll poll(kMappedReadBackPollMillis);
  // An empty optional means look again, and true or false ends the polling. For a mapped target of
  // 500 that still reads 0 after 10 ms the loop goes on; past 50 ms it ends with "reads back 0,
  // not 500".
  return poll.Until([&]() -> std::optional<bool> {
    int64_t value = 0;
    // A failed read ends the wait at once, for a mapped parameter too; only a wrong value is worth
    // another look.
    if (!ReadParameter(drive, axis, parameter, value, failure)) return false;
    if (value == parameter.value) return true;
    // Any parameter that is not mapped gets a single read, so a drive that rounds or limits a
    // value is reported on the first mismatch.
    if (!IsMapped(parameter) || poll.ElapsedMs() > kMappedReadBackMillis) {
      failure = "reads back " + std::to_string(value) + ", not " + std::to_string(parameter.value);
      return false;
    }
    return std::nullopt;
  });
}

std::string IdentityText(const DriveIdentity& identity) {
  return "vendor " + Hex32(identity.vendor_id) + ", product " + Hex32(identity.product_code) +
         ", revision " + Hex32(identity.revision) + ", serial " + Hex32(identity.serial);
}

// A set is compared with, or written to, a drive only once both the file and the drive's identity
// have been read.
struct FileAndDrive {
  ParameterFile file;
  DriveIdentity identity;
};

// The file and the identity of the drive it is compared with; nothing, with what failed told, when
// either cannot be read.
std::optional<FileAndDrive> ReadFileAndDrive(const std::string& path, const SixAxisDrive& drive,
                                             Streams& streams) {
  FileAndDrive read;
  std::string failure;
  // The file comes first, so one that cannot be read ends this before the drive is asked. Both
  // calls fill the same failure text, and it holds the message of the one that failed.
  if (ReadParameterFile(path, read.file, failure) && ReadIdentity(drive, read.identity, failure)) {
    return read;
  }
  streams.err << failure << '\n';
  return std::nullopt;
}

}  // namespace

ExitStatus ParamsSave(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  ParameterFile file;
  file.axis = axis.number;
  std::string failure;
  if (!ReadIdentity(drive, file.identity, failure)) {
    streams.err << failure << '\n';
    return ExitStatus::kOperationFailed;
  }
  // Every value is read before the file is touched: a set with a hole in it is not saved.
  bool complete = true;
  // The loop takes each parameter by value because the reading is stored in that copy, which then
  // goes into the file's list.
  for (Parameter parameter : ParametersToSave(command.scripting.objects)) {
    if (!ReadParameter(drive, axis.number, parameter, parameter.value, failure)) {
      streams.err << Label(parameter) << ": " << failure << '\n';
      complete = false;
      // Goes on after a failure so that one run names every parameter that cannot be read,
      // although the file will not be written.
      continue;
    }
    file.parameters.push_back(parameter);
  }
  if (!complete) {
    streams.err << command.file << ": not written, as not every parameter could be read\n";
    return ExitStatus::kOperationFailed;
  }
  std::string reason;
  if (!platform::WriteFileReplacing(command.file, ToJsonText(file), reason)) {
    streams.err << "cannot write " << reason << '\n';
    return ExitStatus::kOperationFailed;
  }
  Json json = AxisJson(axis);
  json["command"] = "params save";
  json["file"] = command.file;
  json["parameters"] = file.parameters.size();
  json["drive"] = IdentityJson(file.identity);
  PrintResult(command.json, streams, json,
              AxisLabel(axis) + ": " + std::to_string(file.parameters.size()) +
                  " parameters saved to " + command.file + " (" + IdentityText(file.identity) +
                  ")");
  return ExitStatus::kSuccess;
}

// Writes and verifies the parameters one by one in the order of the file. A failure neither stops
// the later ones nor undoes the earlier ones, so a load that fails can leave the drive with part
// of the set.
ExitStatus ParamsLoad(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const std::optional<FileAndDrive> read = ReadFileAndDrive(command.file, drive, streams);
  if (!read) return ExitStatus::kOperationFailed;
  const auto& [file, identity] = *read;
  std::string failure;
  // Only vendor and product decide; revision and serial may differ, so a set can be loaded into
  // another drive of the same product without --force.
  if (identity.vendor_id != file.identity.vendor_id ||
      identity.product_code != file.identity.product_code) {
    streams.err << command.file << " was saved from vendor " << Hex32(file.identity.vendor_id)
                << ", product " << Hex32(file.identity.product_code) << "; this drive is vendor "
                << Hex32(identity.vendor_id) << ", product " << Hex32(identity.product_code);
    if (!command.scripting.force) {
      streams.err << ". Nothing was written (--force loads it all the same).\n";
      return ExitStatus::kOperationFailed;
    }
    streams.err << ". Loading it as --force asks.\n";
  }
  std::size_t failed = 0;
  for (const Parameter& parameter : file.parameters) {
    // The read-back runs only after an accepted write, so each parameter counts as failed at most
    // once and failure holds the text of the step that went wrong.
    if (!WriteParameter(drive, axis.number, parameter, failure) ||
        !Verify(drive, axis.number, parameter, failure)) {
      streams.err << Label(parameter) << ": " << failure << '\n';
      ++failed;
    }
  }
  // With 40 parameters and 2 failures this gives 38, told as "38 of 40", and the status is
  // kOperationFailed.
  const std::size_t verified = file.parameters.size() - failed;
  Json json = AxisJson(axis);
  json["command"] = "params load";
  json["file"] = command.file;
  json["verified"] = verified;
  json["failed"] = failed;
  PrintResult(command.json, streams, json,
              AxisLabel(axis) + ": " + std::to_string(verified) + " of " +
                  std::to_string(file.parameters.size()) + " parameters from " + command.file +
                  " written and read back");
  return failed == 0 ? ExitStatus::kSuccess : ExitStatus::kOperationFailed;
}

// Compares the identity first and then each parameter of the file, without writing to the drive.
// Objects that the file does not list are not looked at.
ExitStatus ParamsDiff(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const SixAxisDrive& drive = session.Drive();
  const std::optional<FileAndDrive> read = ReadFileAndDrive(command.file, drive, streams);
  if (!read) return ExitStatus::kOperationFailed;
  const auto& [file, identity] = *read;
  std::string failure;
  Json json = AxisJson(axis);
  json["command"] = "params diff";
  json["file"] = command.file;
  json["differences"] = Json::array();
  std::ostringstream text;
  std::size_t differences = 0;
  bool unreadable = false;
  // The count, the text line and the JSON entry are made in one place, so the three agree
  // whichever output is printed.
  const auto differ = [&](const std::string& what, const std::string& in_file,
                          const std::string& on_drive) {
    ++differences;
    // setw pads but never cuts: a label longer than 36 characters is shown whole and pushes the
    // rest of its line to the right.
    text << "  " << std::left << std::setw(36) << what << " file " << std::setw(12) << in_file
         << " drive " << on_drive << '\n';
    json["differences"].push_back({{"what", what}, {"file", in_file}, {"drive", on_drive}});
  };
  struct IdentityField {
    const char* name;
    // A pointer to member lets one loop take the same field from the file's identity and from the
    // drive's.
    uint32_t DriveIdentity::*field;
  };
  for (const IdentityField& field :
       {IdentityField{"drive vendor", &DriveIdentity::vendor_id},
        IdentityField{"drive product code", &DriveIdentity::product_code},
        IdentityField{"drive revision", &DriveIdentity::revision},
        IdentityField{"drive serial", &DriveIdentity::serial}}) {
    // Identity fields count as differences like any parameter, so the same settings on a second
    // drive with another serial give at least one difference.
    if (file.identity.*field.field != identity.*field.field) {
      differ(field.name, Hex32(file.identity.*field.field), Hex32(identity.*field.field));
    }
  }
  for (const Parameter& parameter : file.parameters) {
    int64_t value = 0;
    if (!ReadParameter(drive, axis.number, parameter, value, failure)) {
      streams.err << Label(parameter) << ": " << failure << '\n';
      // An unreadable parameter is not counted as a difference; it is told on the error stream and
      // decides the status at the end.
      unreadable = true;
      continue;
    }
    if (value != parameter.value) {
      differ(Label(parameter), std::to_string(parameter.value), std::to_string(value));
    }
  }
  // Covers only what could be read, so it can be true while the status is a failure.
  json["same"] = differences == 0;
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << AxisLabel(axis) << " against " << command.file << ": "
                << (differences == 0 ? std::string("no differences")
                                     : std::to_string(differences) +
                                           (differences == 1 ? " difference" : " differences"))
                << " in " << file.parameters.size() << " parameters\n"
                << text.str() << std::flush;
  }
  // Checked before the differences, so a failed read gives kOperationFailed with or without the
  // exit code option. Differences alone change the status only when that option is set.
  if (unreadable) return ExitStatus::kOperationFailed;
  return differences != 0 && command.scripting.exit_code ? ExitStatus::kOperationFailed
                                                         : ExitStatus::kSuccess;
}

}  // namespace vexo_cli::handlers
