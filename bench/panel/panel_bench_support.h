// What the panel's benchmarks share: the simulated controller in real time with a known bus
// period and SDO latency, and the panel open on the Qt back end (offscreen unless chosen).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "panel/vexo_testappdlg.h"

namespace panel_bench {

inline constexpr uint32_t kCycleMicros = 1000;
inline constexpr uint32_t kSdoLatencyCycles = 3;

// Names a configuration file for the simulated controller: real time, kCycleMicros, and
// kSdoLatencyCycles per SDO transfer, the default topology (drive axis 1 is item "03"). Call before
// OpenNetwork.
void UseRealTimeSimulator();

// The panel with access to its refresh and its servo handler, for driving them directly.
class BenchDlg : public CVexo_TestAppDlg {
 public:
  using CVexo_TestAppDlg::OnBnClickedServoOn;
  using CVexo_TestAppDlg::OnTimer;
  // Selects the axis-list item showing `text` (without the notification); false if none does.
  bool SelectAxisItem(const char* text);
};

// Brings the network up, runs a BenchDlg modally on the Qt back end with `body` inside its modal
// loop, and shuts everything down again.
void WithPanel(const std::function<void(BenchDlg&)>& body);

}  // namespace panel_bench
