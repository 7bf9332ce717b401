// Runs the application object with the Qt back end and the program's resources. The program takes
// no arguments: whatever the command line holds changes nothing.
#include "app/vexo_testapp.h"
#include "platform/afx/qt/qt_backend.h"
#include "res/program_resources.h"

int main(int argc, char** argv) {
  afx::UseResources(res::ProgramResources());
  afx::SetBackend(afx::qt::MakeQtBackend());
  return afx::RunApplication(argc, argv);
}
