// Runs the application object with the Qt back end and the program's resources. The program takes
// no arguments: whatever the command line holds changes nothing. A signal that asks it to end
// closes its windows, so the application closes the network as after the operator's close, and
// the process then ends by that signal.
#include "app/ending_signals.h"
#include "app/vexo_testapp.h"
#include "platform/afx/qt/qt_backend.h"
#include "res/program_resources.h"

int main(int argc, char** argv) {
  // From the start: a request during start-up waits until the bring-up has finished.
  vexo_app::EndingSignals ending;
  afx::UseResources(res::ProgramResources());
  afx::SetBackend(afx::qt::MakeQtBackend());
  afx::SetEndRequestCheck([&ending] { return ending.Take(); });
  if (ending.ReadDescriptor() >= 0) {
    afx::qt::WatchDescriptor(ending.ReadDescriptor(), [&ending] {
      if (ending.Take()) afx::CloseEveryWindow();
    });
  }
  const int status = afx::RunApplication(argc, argv);
  afx::SetEndRequestCheck(nullptr);
  ending.EndByTheSignal();
  return status;
}
