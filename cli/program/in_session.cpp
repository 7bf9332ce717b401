#include "cli/program/in_session.h"

#include "cli/drive_io/stop_request.h"
#include "platform/winapi/message_box.h"

namespace vexo_cli {
namespace {

// What the controller library shows in a box (a configuration error of the simulated controller,
// for instance) goes to standard error: a command-line tool has nobody to click OK.
class ScopedBoxesToStream {
 public:
  explicit ScopedBoxesToStream(std::ostream& err)
      : previous_(platform::SetMessageBoxPresenter([&err](const platform::MessageBoxRequest& box) {
          err << box.text << '\n' << std::flush;
          return (box.type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        })) {}
  ~ScopedBoxesToStream() { platform::SetMessageBoxPresenter(std::move(previous_)); }
  ScopedBoxesToStream(const ScopedBoxesToStream&) = delete;
  ScopedBoxesToStream& operator=(const ScopedBoxesToStream&) = delete;

 private:
  platform::MessageBoxPresenter previous_;
};

}  // namespace

ExitStatus InSession(const std::string& library, Streams& streams,
                     const std::function<ExitStatus(const NetworkSession&)>& run) {
  ScopedBoxesToStream boxes(streams.err);
  NetworkSession session;
  if (const ExitStatus opened = session.Open(library, streams.err);
      opened != ExitStatus::kSuccess) {
    return opened;
  }
  // A stop asked for while the network came up ends the run before a single command goes out.
  if (InterruptRequested()) {
    streams.err << "stopped during bring-up: no command was sent\n";
    session.Close();
    return ExitStatus::kInterrupted;
  }
  const ExitStatus status = run(session);
  session.Close();
  return status;
}

}  // namespace vexo_cli
