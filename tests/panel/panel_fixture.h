// The operator panel on the simulated controller, stepped on the virtual clock, with the scripted
// back end playing the operator. Start() brings the network up with a configuration (boxes of the
// bring-up go to the harness), then the panel's boxes go to the scripted back end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/vexo_testappdlg.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/scripted/scripted_ui.h"
#include "res/program_resources.h"
#include "tests/support/sim_harness.h"

namespace panel_test {

using afx::scripted::Box;
using afx::scripted::ScriptedUi;
using simtest::SimHarness;

// Exposes the dialog's members to the tests that check what an exchange left in them.
class InspectableDlg : public CVexo_TestAppDlg {
 public:
  using CVexo_TestAppDlg::m_nAcceleration;
  using CVexo_TestAppDlg::m_nAxisCount;
  using CVexo_TestAppDlg::m_nDeceleration;
  using CVexo_TestAppDlg::m_nDriveAxisCount;
  using CVexo_TestAppDlg::m_nHomeAccDec;
  using CVexo_TestAppDlg::m_nHomeMethod;
  using CVexo_TestAppDlg::m_nHomeSSpeed;
  using CVexo_TestAppDlg::m_nHomeWSpeed;
  using CVexo_TestAppDlg::m_nTargetPosition;
  using CVexo_TestAppDlg::m_nTargetVelocity;
  using CVexo_TestAppDlg::m_nWorkSpeed;
};

// The default topology: SDK axes 0 and 1, then the drive's axes 1 to 6 as "03" to "08".
inline constexpr const char* kDriveAxis1 = "03";

// The default topology with these faults injected into the six-axis drive.
inline nlohmann::json WithDriveFaults(const nlohmann::json& faults) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["slaves"][3]["faults"] = faults;
  return config;
}

// The default topology with the drive's product code changed: no drive on the bus.
inline nlohmann::json WithoutDrive(nlohmann::json config) {
  config["slaves"][3]["identity"]["product_code"] = 0x12345678;
  return config;
}

inline std::vector<std::string> BoxTexts(const std::vector<Box>& boxes) {
  std::vector<std::string> texts;
  for (const Box& box : boxes) texts.push_back(box.text);
  return texts;
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { afx::UseResources(res::ProgramResources()); }

  void Start(const nlohmann::json& config = SimHarness::DefaultConfig()) {
    sim_ = std::make_unique<SimHarness>(config);
    ASSERT_EQ(sim_->open_result(), 1) << "the simulated network did not come up";
    ui_ = std::make_unique<ScriptedUi>();
  }

  // Runs the panel modally with `steps` as the operator.
  void RunPanel(const ScriptedUi::Steps& steps) {
    InspectableDlg dlg;
    dialog_ = &dlg;
    ui_->RunModal(dlg, steps);
    dialog_ = nullptr;
  }

  ScriptedUi& ui() { return *ui_; }
  SimHarness& sim() { return *sim_; }
  InspectableDlg& dlg() { return *dialog_; }

  // Selects the item showing `text` in the axis list, as the operator does.
  void SelectAxis(const std::string& text) { ui_->SelectText(IDC_AXIS_LIST, text); }

  // Ticks the servo box (which starts the refresh) and lets the refresh run for `ms`.
  void ServoOn(unsigned ms = 300) {
    if (!ui_->IsChecked(IDC_SERVO_ON)) ui_->Click(IDC_SERVO_ON);
    ui_->AdvanceTime(ms);
  }

  CWinApp app_;  // the dialog loads its icon through the application object
  std::unique_ptr<SimHarness> sim_;
  std::unique_ptr<ScriptedUi> ui_;
  InspectableDlg* dialog_ = nullptr;
};

}  // namespace panel_test
