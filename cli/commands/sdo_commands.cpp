// sdo: any object of the drive, or of another slave, by CoE SDO, with abort codes explained.
#include <cstdio>

#include "cia402/cia402.h"
#include "cia402/object_gate.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/object_access.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli::handlers {

ExitStatus Sdo(const Command& command, const NetworkSession& session, Streams& streams) {
  const bool read = command.kind == CommandKind::kSdoRead;
  uint16_t phys = 0;
  Json json;
  if (command.sdo_slave) {
    int32_t error = 0;
    const int32_t address =
        ecSlv_SlvIdx2PhysAddr(kNetwork, static_cast<uint16_t>(*command.sdo_slave), &error);
    if (error != 0) {
      streams.err << "Slave " << *command.sdo_slave << " not found: " << DescribeCode(error)
                  << '\n';
      return ExitStatus::kDriveNotFound;
    }
    phys = static_cast<uint16_t>(address);
    json["slave"] = *command.sdo_slave;
  } else {
    if (const ExitStatus checked = CheckAxis(AxisRef{false, 1}, session, streams);
        checked != ExitStatus::kSuccess) {
      return checked;
    }
    phys = session.Drive().GetPhysAddr();
    json["slave"] = session.Drive().GetSlaveIndex();
  }
  const int32_t axis = command.sdo_axis.value_or(1);
  const uint16_t index = cia402::IndexForAxis(command.sdo_index, axis);
  const std::string object = cia402::ObjectNumber(index, command.sdo_sub);
  json["command"] = read ? "sdo read" : "sdo write";
  json["object"] = object;
  json["size"] = command.sdo_size;
  // The drive's objects go through its object table, in size, sign and range; another slave's are
  // the user's bytes.
  const bool to_drive = !command.sdo_slave || *command.sdo_slave == session.Drive().GetSlaveIndex();
  bool is_signed = command.sdo_signed;
  if (to_drive) {
    std::string refusal;
    const std::optional<cia402::ObjectDescription> known =
        cia402::FindObject(index, command.sdo_sub);
    if (read) {
      if (known) refusal = cia402::RefuseSize(*known, command.sdo_size);
    } else {
      refusal =
          cia402::CheckWrite(index, command.sdo_sub, command.sdo_size, command.sdo_value).refusal;
    }
    if (!refusal.empty()) {
      streams.err << (read ? "sdo read refused: " : "sdo write refused: ") << refusal
                  << (read ? "; nothing was read\n" : "; nothing was written\n");
      return ExitStatus::kBadArguments;
    }
    is_signed = is_signed || (known && known->IsSigned());
  }

  // What a write sends: the value's lowest SIZE bytes.
  const uint64_t written = static_cast<uint64_t>(command.sdo_value);
  uint64_t raw =
      command.sdo_size == 8 ? written : written & ((uint64_t{1} << (command.sdo_size * 8)) - 1);
  int32_t error = 0;
  const bool done =
      read ? ReadSlaveObject(phys, index, command.sdo_sub, command.sdo_size, raw, error)
           : WriteSlaveObject(phys, index, command.sdo_sub, command.sdo_size, raw, error);
  if (!done) {
    streams.err << "SDO " << (read ? "read of " : "write of ") << object << " (" << command.sdo_size
                << " bytes) failed: " << DescribeCode(error) << '\n';
    if (command.json) {
      json["result"] = "error";
      json["error_code"] = error;
      json["error"] = DescribeCode(error);
      PrintJson(streams.out, json);
    }
    return ExitStatus::kOperationFailed;
  }

  // A drive's object in its sign from the table; else unsigned unless --signed asks for the two's
  // complement of SIZE bytes, for every size.
  std::string value_text;
  if (!read) {
    json["value"] = command.sdo_value;
    value_text = std::to_string(command.sdo_value);
  } else if (is_signed) {
    const int64_t value = ValueFromRaw(raw, command.sdo_size, true);
    json["value"] = value;
    value_text = std::to_string(value);
  } else {
    json["value"] = raw;
    value_text = std::to_string(raw);
  }
  json["hex"] = RawHex(raw, command.sdo_size);
  // Eight bytes are often a text (the software version); show it when it is one.
  std::string as_text;
  if (read && command.sdo_size == 8) {
    as_text = PrintableText(raw, 8).value_or("");
    if (!as_text.empty()) json["text"] = as_text;
  }
  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << object << (read ? " = " : " <- ") << value_text << " ("
                << json["hex"].get<std::string>() << ")";
    if (!as_text.empty()) streams.out << " \"" << as_text << "\"";
    streams.out << '\n' << std::flush;
  }
  return ExitStatus::kSuccess;
}

}  // namespace vexo_cli::handlers
