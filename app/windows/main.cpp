// Runs the application object with the Win32 back end and the program's resources: the native
// Windows program. The program takes no arguments: whatever the command line holds changes nothing.
#include "app/vexo_testapp.h"
#include "platform/afx/win32/win32_backend.h"
#include "res/program_resources.h"

int main(int argc, char** argv) {
  afx::UseResources(res::ProgramResources());
  afx::SetBackend(afx::win32::MakeWin32Backend());
  return afx::RunApplication(argc, argv);
}
