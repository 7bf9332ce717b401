// What the panel shows of the slaves and of an axis.
#include <algorithm>
#include <sstream>

#include "cia402/cia402.h"
#include "cia402/error_codes.h"
#include "cia402/hex_word.h"
#include "cli/commands/handlers.h"
#include "cli/drive_io/axis_reading.h"
#include "cli/drive_io/error_text.h"
#include "cli/drive_io/watch_extras.h"
#include "drive/status_word_text.h"
#include "sdk/bring_up_text.h"
#include "sdk/ecat_sdk.h"

namespace vexo_cli::handlers {
// A failed scan does not end the command: the failure goes to the error stream and is kept in the
// exit status, and the report is still built and printed with no slaves. JSON and text grow side
// by side in one pass, and the last step prints one of them.
ExitStatus List(const Command& command, const NetworkSession& session, Streams& streams) {
  int32_t error = 0;
  const int32_t slaves = ecNet_ScanSlaves(kNetwork, &error);
  ExitStatus status = ExitStatus::kSuccess;
  if (slaves < 0) {
    streams.err << sdk::bring_up_text::BeforeCode(sdk::bring_up_text::kScanFailed)
                << WithMeaning(error) << '\n';
    status = ExitStatus::kOperationFailed;
  }
  Json json;
  json["slaves"] = Json::array();
  std::ostringstream text;
  // A failed scan leaves a negative count. With -1 this line shows 0, and the loop below, which
  // tests the raw count, does not run at all.
  text << "Slaves: " << std::max(slaves, 0) << '\n';
  for (int32_t slave = 0; slave < slaves; ++slave) {
    uint8_t record[sdk::kProductRecordSize] = {};
    int32_t record_error = 0;
    // The buffer is zeroed beforehand, so the product code is computed from defined bytes even
    // when the read fails. In that case the code is not shown: JSON gets null and the text
    // "(unreadable)". One unreadable slave leaves the exit status as it was.
    const bool have_record = ecSlv_GetProdInfo_A(kNetwork, slave, record, &record_error) != 0;
    const uint32_t product = sdk::ProductCodeOf(record);
    int32_t address_error = 0;
    const int32_t station =
        ecSlv_SlvIdx2PhysAddr(kNetwork, static_cast<uint16_t>(slave), &address_error);
    const std::string al_state = AlStateOfSlave(slave);
    // Only the low 16 bits of the address are shown, so 0x000103E9 would appear as the word
    // 0x03E9.
    const std::string station_text = cia402::HexWord(static_cast<uint16_t>(station & 0xFFFF));
    Json entry;
    entry["slave"] = slave;
    entry["station"] = station_text;
    entry["product_code"] = have_record ? Json(Hex32(product)) : Json(nullptr);
    entry["al_state"] = al_state;
    // DriveFound() comes first, so the drive is asked for its slave index only when there is one.
    // At most one slave in the list can match that index.
    entry["six_axis_drive"] = session.DriveFound() && session.Drive().GetSlaveIndex() == slave;
    json["slaves"].push_back(entry);
    text << "  slave " << slave << "  station " << station_text << "  product "
         << (have_record ? Hex32(product) : std::string("(unreadable)")) << "  " << al_state
         << (entry["six_axis_drive"].get<bool>() ? "  six-axis drive" : "") << '\n';
  }

  const std::vector<int32_t> axes = SdkAxisList();
  json["sdk_axes"] = Json::array();
  text << "SDK axes: " << axes.size() << '\n';
  for (const int32_t axis : axes) {
    // These axes are read as SDK axes, by the numbers the list gives. Unlike in State, failures
    // held in the reading are neither printed nor reflected in the exit status.
    const AxisReading reading = ReadAxis(session.Drive(), AxisRef{true, axis});
    Json entry;
    entry["axis"] = axis;
    entry["slave"] = reading.slave ? Json(*reading.slave) : Json(nullptr);
    entry["al_state"] = reading.al_state;
    json["sdk_axes"].push_back(entry);
    text << "  sdk:" << axis << "  slave "
         << (reading.slave ? std::to_string(*reading.slave) : std::string("none")) << "  "
         << reading.al_state << '\n';
  }

  // The "drive" key is written on both paths, as an object or as null, so a reader of the JSON can
  // test its value instead of its presence.
  if (session.DriveFound()) {
    const int32_t slave = session.Drive().GetSlaveIndex();
    Json drive;
    drive["slave"] = slave;
    drive["axes"] = {1, 2, 3, 4, 5, 6};
    drive["al_state"] = AlStateOfSlave(slave);
    json["drive"] = drive;
    text << "Drive axes: 1-6 on slave " << slave << "  " << drive["al_state"].get<std::string>()
         << '\n';
  } else {
    json["drive"] = nullptr;
    text << "Drive axes: none (no six-axis drive on the bus)\n";
  }

  if (command.json) {
    PrintJson(streams.out, json);
  } else {
    streams.out << text.str() << std::flush;
  }
  return status;
}

// Needs at least one axis in the command, since front() on an empty list is undefined. Failed
// reads do not suppress the output: they are printed to the error stream first, the values that
// did arrive follow, and a single failure from either reading makes the exit status
// kOperationFailed.
ExitStatus State(const Command& command, const NetworkSession& session, Streams& streams) {
  const AxisRef& axis = command.axes.front();
  const AxisReading reading = ReadAxis(session.Drive(), axis);
  // The drive's error code (0x603F) and the mode it shows, as watch has them.
  const WatchExtras extras = ReadWatchExtras(session.Drive(), axis);
  for (const std::string& failure : reading.failures) streams.err << failure << '\n';
  for (const std::string& failure : extras.failures) streams.err << failure << '\n';
  if (command.json) {
    Json json = ToJson(reading);
    // An SDK axis gets no extras in the JSON, just as the text below stops after the AL state for
    // it. Failures from reading the extras still count towards the exit status.
    if (!axis.sdk) AddWatchExtras(extras, json);
    PrintJson(streams.out, json);
  } else {
    std::ostringstream text;
    text << AxisLabel(axis);
    if (reading.slave) text << " (slave " << *reading.slave << ")";
    text << "\n  Axis AL State     " << reading.al_state << '\n';
    if (!axis.sdk) {
      // Each value is optional and is dereferenced only after a test; one that could not be read
      // shows as "-", so the layout keeps all its rows.
      text << "  Motion Flag Word  "
           << (reading.status_word ? cia402::HexWord(*reading.status_word) + "  " +
                                         DescribeStatusWord(*reading.status_word)
                                   : std::string("-"))
           << '\n'
           << "  C-Position        " << OrDash(reading.command_position) << '\n'
           << "  F-Position        " << OrDash(reading.feedback_position) << '\n'
           << "  C-Velocity        " << OrDash(reading.command_velocity) << '\n'
           << "  F-Velocity        " << OrDash(reading.feedback_velocity) << '\n'
           << "  Error Code        "
           << (extras.error_code ? ErrorCodeText(*extras.error_code) : std::string("-")) << '\n';
    }
    streams.out << text.str() << std::flush;
  }
  return reading.failures.empty() && extras.failures.empty() ? ExitStatus::kSuccess
                                                             : ExitStatus::kOperationFailed;
}

}  // namespace vexo_cli::handlers
