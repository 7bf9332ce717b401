// Start-up and shut-down of the program: the network comes up (or fails to, in its own words), the
// panel opens whatever happened, and the network goes down exactly once after the panel's window
// is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vexo_testapp.h"
#include "platform/afx/scripted/scripted_ui.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "sdk/sdk_loader.h"
#include "tests/support/sim_harness.h"

namespace {

using afx::scripted::ScriptedUi;
using simtest::SimHarness;

struct StartupCase {
  const char* situation;
  const char* fault;  // member of the configuration's "faults", or null
  int32_t code;
  std::vector<std::string> boxes;
  uint32_t al_state_requests;
  std::vector<std::string> axis_items;
};

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, PanelOpensAndTheNetworkClosesOnceAfterIt) {
  const StartupCase& c = GetParam();
  nlohmann::json config = SimHarness::DefaultConfig();
  if (c.fault != nullptr) config["faults"][c.fault] = c.code;
  SimHarness sim(config, SimHarness::Options{.open_network = false, .capture_boxes = false});
  ScriptedUi ui;
  afx::UseResources(res::ProgramResources());

  bool panel_opened = false;
  uint32_t unloads_while_open = 0;
  std::vector<std::string> items;
  ui.OnDialog([&](CDialog& dialog, ScriptedUi& operator_ui) {
    panel_opened = operator_ui.Caption() == "Vexo_TestApp";
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, &dialog);
    unloads_while_open = sim.CallCount("ecGn_UnloadDevices");
    items = operator_ui.ComboItems(IDC_AXIS_LIST);
    operator_ui.PressEscape();
  });

  std::vector<std::wstring> restart_registrations;
  afx::RestartRegistrar system_registrar =
      afx::SetRestartRegistrar([&](const wchar_t* command_line, DWORD /*flags*/) {
        restart_registrations.emplace_back(command_line);
        return 0L;
      });
  afx::RunApplication(0, nullptr);
  afx::SetRestartRegistrar(std::move(system_registrar));

  EXPECT_EQ(restart_registrations, std::vector<std::wstring>{afx::kRestartSwitch})
      << "registered once for a restart by the Restart Manager";
  EXPECT_TRUE(panel_opened);
  std::vector<std::string> texts;
  for (const auto& box : ui.Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, c.boxes);
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 1u);
  EXPECT_EQ(sim.CallCount("ecNet_SetAlState"), c.al_state_requests);
  EXPECT_EQ(items, c.axis_items);
  EXPECT_EQ(unloads_while_open, 0u);
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0) << "the library is freed at shut-down";
  EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "no pointer to the gone dialog is left behind";
  EXPECT_STREQ(theApp.m_pszRegistryKey, "로컬 응용 프로그램 마법사에서 생성된 응용 프로그램");
}

const std::vector<std::string> kDefaultItems = {"00", "01", "03", "04", "05", "06", "07", "08"};

INSTANTIATE_TEST_SUITE_P(
    BringUp, StartupTest,
    ::testing::Values(StartupCase{"all well", nullptr, 0, {}, 1, kDefaultItems},
                      StartupCase{"device fails to load",
                                  "load_device_error",
                                  -5,
                                  {"Device Load Fail! error-code = -5"},
                                  0,
                                  {}},
                      StartupCase{"Operational refused",
                                  "op_refused_error",
                                  -1041,
                                  {"ecNet_SetAlState() function fail! error-code = -1041"},
                                  1,
                                  kDefaultItems}));

// What the devices and the library were once WM_ENDSESSION had been answered.
struct SessionEndSeen {
  uint32_t unloads_when_answered = 99;
  int32_t library_when_answered = -1;
};

// Every box the program shows becomes the moment the session ends: the panel agrees to
// WM_QUERYENDSESSION with nothing closed yet, then WM_ENDSESSION comes.
void EndSessionInEveryBox(ScriptedUi& ui, SimHarness& sim, SessionEndSeen& seen) {
  ui.OnBox([&sim, &seen](const afx::scripted::Box&, ScriptedUi& system) {
    EXPECT_TRUE(system.QueryEndSession(ENDSESSION_LOGOFF));
    EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 0u);
    system.EndSession(TRUE, ENDSESSION_LOGOFF);
    seen.unloads_when_answered = sim.CallCount("ecGn_UnloadDevices");
    seen.library_when_answered = IsSdkLibraryLoaded();
    return IDOK;
  });
}

// Windows ends the session under the panel while a handler's failure box waits for the operator:
// the network closes before WM_ENDSESSION has been answered (the system may end the process right
// after), and not again when the dialog then closes and InitInstance goes on.
TEST(SessionEnd, NetworkClosesBeforeTheMessageIsAnsweredAndOnlyThen) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["slaves"][3]["faults"]["sdo_aborts"] = {
      {{"index", 0x6083}, {"sub", 0}, {"direction", "read"}, {"code", 0x06020000}}};
  SimHarness sim(config, SimHarness::Options{.open_network = false, .capture_boxes = false});
  ScriptedUi ui;
  afx::UseResources(res::ProgramResources());

  SessionEndSeen seen;
  EndSessionInEveryBox(ui, sim, seen);
  ui.OnDialog([&](CDialog&, ScriptedUi& operator_ui) {
    // The first drive axis: its settings are read, and the first read fails.
    operator_ui.SelectText(IDC_AXIS_LIST, "03");
  });
  afx::RunApplication(0, nullptr);

  EXPECT_EQ(seen.unloads_when_answered, 1u);
  EXPECT_EQ(seen.library_when_answered, 0);
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u) << "exactly once";
  ASSERT_EQ(ui.Boxes().size(), 1u) << "the handler's later failures showed no box";
  EXPECT_EQ(ui.Boxes()[0].text, "GetSpeedEnv function fail!, ec = 100794368");
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

// The session ends while the bring-up's box is open (the library's own error display, before any
// dialog exists): the devices close before WM_ENDSESSION has been answered, the library stays
// loaded while its box is on the stack, the panel never opens and nothing closes twice.
TEST(SessionEnd, DuringTheBringUpsBoxTheDevicesCloseAtOnceAndThePanelNeverOpens) {
  nlohmann::json config = SimHarness::DefaultConfig();
  config["faults"]["op_refused_error"] = -1041;
  SimHarness sim(config, SimHarness::Options{.open_network = false, .capture_boxes = false});
  ScriptedUi ui;
  afx::UseResources(res::ProgramResources());

  SessionEndSeen seen;
  EndSessionInEveryBox(ui, sim, seen);
  afx::RunApplication(0, nullptr);

  EXPECT_EQ(seen.unloads_when_answered, 1u);
  EXPECT_EQ(seen.library_when_answered, 1) << "its box's code may still run";
  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "ecNet_SetAlState() function fail! error-code = -1041");
  EXPECT_TRUE(ui.DialogsOpened().empty());
  EXPECT_EQ(sim.CallCount("ecNet_ScanSlaves"), 0u) << "nothing asks the closed devices";
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u) << "exactly once";
  EXPECT_EQ(IsSdkLibraryLoaded(), 0) << "freed once the bring-up had returned";
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

// A request to end (a signal's) that arrived during the bring-up: the bring-up finishes, the
// panel never shows, and the network closes once.
TEST(EndRequest, DuringTheBringUpThePanelNeverShowsAndTheNetworkCloses) {
  SimHarness sim(SimHarness::DefaultConfig(),
                 SimHarness::Options{.open_network = false, .capture_boxes = false});
  ScriptedUi ui;
  afx::UseResources(res::ProgramResources());
  uint32_t al_requests_when_asked = 0;
  afx::SetEndRequestCheck([&] {
    al_requests_when_asked = sim.CallCount("ecNet_SetAlState");
    return true;
  });
  afx::RunApplication(0, nullptr);
  afx::SetEndRequestCheck(nullptr);

  EXPECT_EQ(al_requests_when_asked, 1u) << "asked after the bring-up";
  EXPECT_TRUE(ui.DialogsOpened().empty());
  EXPECT_EQ(sim.CallCount("ecGn_LoadDevice"), 1u);
  EXPECT_EQ(sim.CallCount("ecGn_UnloadDevices"), 1u);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
}

TEST(Startup, ApplicationObjectAsksForRestartAndTakesTheExecutablesName) {
  EXPECT_EQ(theApp.m_dwRestartManagerSupportFlags, AFX_RESTART_MANAGER_SUPPORT_RESTART);
  EXPECT_STREQ(theApp.m_pszAppName, "app_startup_test");
}

}  // namespace
