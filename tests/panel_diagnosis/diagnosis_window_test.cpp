// The Drive Diagnosis window beside the running panel, on the scripted back end against the
// simulated drive: a following error injected on drive axis 1 shows with its code and words, the
// history holds it, Fault Reset and then the panel's " Servo ON" bring the axis back, and the
// panel's refresh goes on while the reset waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cia402/cia402.h"
#include "panel/operator_panel_dlg.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/scripted/scripted_ui.h"
#include "res/program_resources.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"
#include "tests/support/sim_harness.h"

namespace {

using afx::scripted::ScriptedUi;
using simtest::SimHarness;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kDriveAxis1 = "03";  // SDK axes 0 and 1 come first
constexpr const char* kSdkAxis0 = "00";

nlohmann::json FaultOnAxis1At(int cycle) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["slaves"][3]["drive"]["faults"] = {{{"axis", 1}, {"cycle", cycle}, {"code", "0x8611"}}};
  return config;
}

class DiagnosisWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { afx::UseResources(res::ProgramResources()); }

  void Start(const nlohmann::json& config) {
    sim_ = std::make_unique<SimHarness>(config);
    ASSERT_EQ(sim_->open_result(), 1);
    ui_ = std::make_unique<ScriptedUi>();
  }

  // Opens the window from the panel's system menu; it becomes the active window.
  CDialog* OpenDiagnosis(ScriptedUi& ui) {
    ui.SystemCommand(IDM_DIAGNOSIS);
    CDialog* window = ui.FindModeless("Drive Diagnosis");
    EXPECT_NE(window, nullptr);
    return window;
  }

  CWinApp app_;
  std::unique_ptr<SimHarness> sim_;
  std::unique_ptr<ScriptedUi> ui_;
};

TEST_F(DiagnosisWindowTest, AFaultShowsInWordsAndFaultResetThenServoOnBringsTheAxisBack) {
  Start(FaultOnAxis1At(1200));  // at speed, before the positive limit switch
  namespace fs = std::filesystem;
  const fs::path csv =
      fs::temp_directory_path() / ("vexo_diag_" + std::to_string(std::random_device{}()) + ".csv");
  ui_->OnSaveFile([&](const afx::SaveFileRequest&, ScriptedUi&) { return csv.string(); });
  COperatorPanelDlg dlg;
  ui_->RunModal(dlg, [&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, kDriveAxis1);
    ui.Click(IDC_SERVO_ON);  // the panel's " Servo ON": enables axis 1 and starts the refresh
    ui.AdvanceTime(300);
    CDialog* window = OpenDiagnosis(ui);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui.Caption(), "Drive Diagnosis");
    EXPECT_EQ(ui.Text(IDC_DIAG_AXIS), "drive axis 1");
    EXPECT_EQ(ui.Text(IDC_DIAG_POWER_STATE), "Operation enabled");
    EXPECT_EQ(ui.Text(IDC_DIAG_ERROR_CODE), "0x0000");
    EXPECT_EQ(ui.Text(IDC_DIAG_ERROR_TEXT), "no error");
    EXPECT_THAT(ui.Text(IDC_DIAG_AL_STATE), StartsWith("OP (slave 3)"));
    EXPECT_THAT(ui.Text(IDC_DIAG_STATUS_BITS), HasSubstr("[on]  bit  2: operation enabled"));
    EXPECT_THAT(ui.Text(IDC_DIAG_STATUS_BITS), HasSubstr("[off] bit  3: fault"));
    // A healthy axis takes no Fault Reset: the button is off and says why.
    EXPECT_FALSE(ui.IsEnabled(IDC_DIAG_FAULT_RESET));
    EXPECT_EQ(ui.Text(IDC_DIAG_RESET_OUTCOME), "axis 1 is not in fault (Operation enabled)");

    // A velocity move, and the fault comes at speed: its reaction ramps down on a slow quick-stop
    // deceleration (0x6085, set here) for about two seconds.
    const SixAxisDrive probe;
    uint32_t slow = 100000;
    int32_t error = 0;
    ecSlv_WriteCoeSdo(sdk::kNetwork, probe.GetPhysAddr(), 0x6085, 0, 0, 4, &slow, &error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(probe.SetTargetVelocity(1, 200000, &error), 1);
    ui.Activate(nullptr);
    ui.Click(IDC_VELOCITY_MOVE);
    ui.Activate(window);
    const auto power = [&] {
      uint16_t status = 0;
      probe.StGetMotFlag(1, &status, &error);
      return cia402::DecodePowerState(status);
    };
    for (int i = 0; i < 3000 && power() != cia402::PowerState::kFaultReactionActive; ++i) {
      ui.AdvanceTime(1);
    }
    ASSERT_EQ(power(), cia402::PowerState::kFaultReactionActive);
    ui.AdvanceTime(100);  // one refresh of the window
    EXPECT_TRUE(ui.IsEnabled(IDC_DIAG_FAULT_RESET)) << "the state changed: the button with it";
    EXPECT_EQ(ui.Text(IDC_DIAG_RESET_OUTCOME), "");
    EXPECT_EQ(ui.Text(IDC_DIAG_POWER_STATE), "Fault reaction active");
    EXPECT_EQ(ui.Text(IDC_DIAG_ERROR_CODE), "0x8611");
    EXPECT_EQ(ui.Text(IDC_DIAG_ERROR_TEXT), "following error");
    EXPECT_THAT(ui.Text(IDC_DIAG_STATUS_BITS), HasSubstr("[on]  bit  3: fault"));

    // Fault Reset waits for the reaction; the panel's refresh goes on meanwhile.
    ui.Click(IDC_DIAG_FAULT_RESET);
    EXPECT_FALSE(ui.IsEnabled(IDC_DIAG_FAULT_RESET));
    EXPECT_THAT(ui.Text(IDC_DIAG_RESET_OUTCOME), HasSubstr("waiting for the fault reaction"));
    const uint32_t refreshes = sim_->CallCount("ecSlv_GetAlState_A");
    ui.AdvanceTime(30);
    EXPECT_GT(sim_->CallCount("ecSlv_GetAlState_A"), refreshes) << "the refresh goes on";
    for (int i = 0; i < 40 && ui.Text(IDC_DIAG_RESET_OUTCOME).find("waiting") != std::string::npos;
         ++i) {
      ui.AdvanceTime(100);
    }
    EXPECT_EQ(ui.Text(IDC_DIAG_RESET_OUTCOME),
              "axis 1: fault reset: Switch on disabled; remote (status word 0x0250). Servo ON "
              "enables it again.");
    ui.AdvanceTime(200);
    EXPECT_EQ(ui.Text(IDC_DIAG_POWER_STATE), "Switch on disabled");
    EXPECT_FALSE(ui.IsEnabled(IDC_DIAG_FAULT_RESET)) << "out of fault, the button is off again";

    // The history holds the fault and its end, with the code in words.
    const std::string history = ui.Text(IDC_DIAG_HISTORY);
    EXPECT_THAT(history, HasSubstr("axis 1  fault rose  status word 0x"));
    EXPECT_THAT(history, HasSubstr("error code 0x8611 following error"));
    EXPECT_THAT(history, HasSubstr("axis 1  fault cleared"));
    EXPECT_EQ(ui.Text(IDC_DIAG_HISTORY_DROPPED), "2 entries, 0 older dropped");

    // The panel's " Servo ON" enables the axis again, as before.
    ASSERT_EQ(probe.SetTargetVelocity(1, 0, &error), 1);  // it would run on at the old speed
    ui.Activate(nullptr);
    if (ui.IsChecked(IDC_SERVO_ON)) ui.Click(IDC_SERVO_ON);
    ui.Click(IDC_SERVO_ON);
    ui.AdvanceTime(300);
    EXPECT_TRUE(ui.IsChecked(IDC_SERVO_ON));
    ui.Activate(window);
    EXPECT_EQ(ui.Text(IDC_DIAG_POWER_STATE), "Operation enabled");
    EXPECT_EQ(ui.Text(IDC_DIAG_RESET_OUTCOME), "axis 1 is not in fault (Operation enabled)")
        << "the reason follows the state";

    ui.Click(IDC_DIAG_SAVE);
    EXPECT_THAT(ui.Text(IDC_DIAG_HISTORY_DROPPED), HasSubstr("saved to " + csv.string()));
  });
  std::ifstream file(csv);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_THAT(text.str(), HasSubstr(",fault rose,1,0x"));
  EXPECT_THAT(text.str(), HasSubstr(",0x8611,following error,"));
  std::error_code ignored;
  std::filesystem::remove(csv, ignored);
}

TEST_F(DiagnosisWindowTest, TheHistoryRunsWithoutTheWindowAndKeepsThePanelsBoxes) {
  nlohmann::json config = FaultOnAxis1At(800);
  config["axes"] = {1, 9};  // S = 2: "03" is drive axis 1, "09" addresses drive axis 7
  Start(config);
  COperatorPanelDlg dlg;
  ui_->RunModal(dlg, [&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, kDriveAxis1);
    ui.Click(IDC_ABSOLUTE_MOVE);  // not enabled: the panel says nothing, the drive does nothing
    ui.AdvanceTime(1200);         // the fault comes while no window is open
    ui.SelectText(IDC_AXIS_LIST, "09");
    ui.Click(IDC_SERVO_ON);  // drive index 7: the panel's box
    ui.AdvanceTime(100);
    OpenDiagnosis(ui);
    const std::string history = ui.Text(IDC_DIAG_HISTORY);
    EXPECT_THAT(history, HasSubstr("axis 1  fault rose"));
    EXPECT_THAT(history, HasSubstr("message box: SERVO-ON Fail! err_code = -700050"));
  });
  // The fault, the three boxes of choosing "09" (its settings cannot be read) and the servo's.
  EXPECT_EQ(dlg.History().Entries().size(), 5u) << dlg.History().Csv();
}

TEST_F(DiagnosisWindowTest, AnSdkAxisShowsWhatTheSdkReportsAndNoFaultReset) {
  Start(SimHarness::DefaultConfig());
  COperatorPanelDlg dlg;
  ui_->RunModal(dlg, [&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, kDriveAxis1);
    CDialog* window = OpenDiagnosis(ui);
    ASSERT_NE(window, nullptr);
    ui.Activate(nullptr);
    ui.SelectText(IDC_AXIS_LIST, kSdkAxis0);  // the window follows the panel's choice
    ui.Activate(window);
    EXPECT_EQ(ui.Text(IDC_DIAG_AXIS), "SDK axis 0");
    EXPECT_THAT(ui.Text(IDC_DIAG_NOTE), HasSubstr("SDK axis 0 on slave 1, as the SDK reports it"));
    EXPECT_THAT(ui.Text(IDC_DIAG_NOTE), HasSubstr("are a drive axis's"));
    EXPECT_THAT(ui.Text(IDC_DIAG_AL_STATE), StartsWith("OP (slave 1)"));
    EXPECT_EQ(ui.Text(IDC_DIAG_ERROR_CODE), "-");
    EXPECT_FALSE(ui.IsEnabled(IDC_DIAG_FAULT_RESET));
    EXPECT_THAT(ui.Text(IDC_DIAG_RESET_OUTCOME), HasSubstr("Fault Reset is for a drive axis"));
    const uint32_t reads = sim_->CallCount("ecSlv_ReadCoeSdo");
    ui.AdvanceTime(500);
    EXPECT_EQ(sim_->CallCount("ecSlv_ReadCoeSdo"), reads) << "nothing is read by SDO per tick";
  });
}

// A screen reader finds each field of the window by the name of what it shows.
TEST_F(DiagnosisWindowTest, EveryFieldIsNamedByItsLabel) {
  Start(SimHarness::DefaultConfig());
  COperatorPanelDlg dlg;
  ui_->RunModal(dlg, [&](ScriptedUi& ui) {
    ui.SelectText(IDC_AXIS_LIST, kDriveAxis1);
    ASSERT_NE(OpenDiagnosis(ui), nullptr);
    const std::pair<int, const char*> kFields[] = {
        {IDC_DIAG_AXIS, "Axis"},
        {IDC_DIAG_POWER_STATE, "Power state"},
        {IDC_DIAG_STATUS_WORD, "Status word"},
        {IDC_DIAG_STATUS_BITS, "Status bits"},
        {IDC_DIAG_ERROR_CODE, "Error code"},
        {IDC_DIAG_ERROR_TEXT, "Meaning"},
        {IDC_DIAG_AL_STATE, "AL state"},
        {IDC_DIAG_AL_STATUS, "AL status"},
        {IDC_DIAG_HISTORY, "History"},
    };
    for (const auto& [id, name] : kFields) EXPECT_EQ(ui.AccessibleName(id), name) << "id " << id;
  });
}

}  // namespace
