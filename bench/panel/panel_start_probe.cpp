// The program itself (the application object, the Qt back end and the resources, as main() runs
// them) with one addition for measuring its start: the steps of start-up are timed as they end
// (probe_report.h), and once the main dialog is visible and painted the probe writes them with the
// moment it was first seen visible, and closes the dialog, so the program shuts down as it does
// when the operator presses Escape.
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include <unistd.h>

#include "app/vexo_testapp.h"
#include "bench/panel/probe_report.h"
#include "platform/afx/qt/qt_backend.h"
#include "platform/trace/start_phase.h"
#include "res/program_resources.h"

namespace {

long long g_shown_at = 0;

// Waits, event loop by event loop, for the main dialog to be up, visible and painted.
void ReportWhenShown() {
  CDialog* dialog = afx::ActiveDialog();
  QWidget* window = dialog != nullptr ? afx::qt::WidgetFor(dialog) : nullptr;
  if (window != nullptr && window->isVisible() && g_shown_at == 0) {
    g_shown_at = probe_report::MonotonicNanos();
  }
  const auto* app = static_cast<const probe_report::ProbeApplication*>(QApplication::instance());
  if (g_shown_at == 0 || !app->Painted()) {
    QTimer::singleShot(0, &ReportWhenShown);
    return;
  }
  probe_report::Report(g_shown_at);
  dialog->EndDialog(IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
  probe_report::ThePhases().Mark("process started");
  // Bounded: a probe stuck anywhere (a box nobody answers) ends after a minute.
  alarm(60);
  platform::SetStartPhaseObserver([](const char* phase) { probe_report::ThePhases().Mark(phase); });
  // The back end's own application, made here so that its paint can be watched; the back end
  // finds it and sets it up as it would its own.
  probe_report::ProbeApplication app(argc, argv);
  probe_report::ThePhases().Mark("toolkit created");
  afx::UseResources(res::ProgramResources());
  afx::SetBackend(afx::qt::MakeQtBackend());
  probe_report::ThePhases().Mark("toolkit set up");
  QTimer::singleShot(0, &ReportWhenShown);
  return afx::RunApplication(argc, argv);
}
