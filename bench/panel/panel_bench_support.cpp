/*
 * Runs a benchmark's body against a live panel: it writes the simulator's configuration, opens the
 * network and calls the body from a timer inside the dialog's modal loop.
 */
#include "bench/panel/panel_bench_support.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/afx/qt/qt_backend.h"
#include "res/program_resources.h"
#include "sdk/sdk_loader.h"

namespace panel_bench {

void UseRealTimeSimulator() {
  // Initialised once per process: later calls reuse the file and only set the variable again.
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / "vexo_panel_bench_sim.json").string();
    std::ofstream out(file, std::ios::trunc);
    out << R"({"mode": "realtime", "cycle_us": )" << kCycleMicros << R"(, "sdo_latency_cycles": )"
        << kSdoLatencyCycles
        << R"(, "slaves": [{"type": "io"}, {"type": "servo"}, {"type": "servo"},)"
        << R"( {"type": "six_axis_drive"}], "axes": [0, 1]})"
        << "\n";
    return file;
  }();
  setenv("ZERKA_SIM_CONFIG", path.c_str(), 1);
}

bool BenchDlg::SelectAxisItem(const char* text) {
  CComboBox* list = GetComboBox(IDC_AXIS_LIST);
  // The -1 searches from the first item; a missing list counts as no match.
  const int index = list != nullptr ? list->FindStringExact(-1, text) : CB_ERR;
  if (index == CB_ERR) return false;
  list->SetCurSel(index);
  return true;
}

void WithPanel(const std::function<void(BenchDlg&)>& body) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  UseRealTimeSimulator();
  afx::UseResources(res::ProgramResources());
  CWinApp app;
  afx::ScopedBackend backend(afx::qt::MakeQtBackend());
  OpenNetwork();
  {
    BenchDlg dlg;
    // Queued first because DoModal blocks until the dialog ends.
    QTimer::singleShot(0, [&] {
      body(dlg);
      // Without this, DoModal would wait on after the body returns; a body that ended the dialog
      // itself is left alone.
      if (!dlg.IsModalEnded()) dlg.EndDialog(IDCANCEL);
    });
    dlg.DoModal();
  }
  CloseNetwork();
}

}  // namespace panel_bench
