// One session on the network: the controller library loaded, the device opened, Operational asked
// for, and the drive searched for; closed again (device unloaded, library freed) when it ends, on
// every path out of the program.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/drive_io/exit_status.h"
#include "drive/six_axis_drive.h"

namespace vexo_cli {

class NetworkSession {
 public:
  NetworkSession() = default;
  ~NetworkSession() { Close(); }
  NetworkSession(const NetworkSession&) = delete;
  NetworkSession& operator=(const NetworkSession&) = delete;

  // Brings the network up as the panel does, with the panel's failure texts on err. library empty:
  // the panel's lookup of the library by its bare name. A refused Operational state is reported
  // and the session goes on, as in the panel: the commands then meet the slaves where they are.
  ExitStatus Open(const std::string& library, std::ostream& err);
  void Close();

  bool DriveFound() const { return drive_ && drive_->GetAxisCount() > 0; }
  const SixAxisDrive& Drive() const { return *drive_; }

 private:
  bool library_loaded_ = false;
  std::optional<SixAxisDrive> drive_;
};

}  // namespace vexo_cli
