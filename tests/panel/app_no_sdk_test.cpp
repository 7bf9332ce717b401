// Start-up without the SDK library (this test runs from a directory without it): the load failure
// is shown, the panel still opens with no axes, nothing calls an empty slot, and shut-down runs
// once after the panel has closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/vexo_testapp.h"
#include "platform/afx/scripted/scripted_ui.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"

namespace {

using afx::scripted::ScriptedUi;

int g_unload_calls = 0;
int32_t CountUnload(int32_t /*zero*/) {
  ++g_unload_calls;
  return 1;
}

TEST(StartupWithoutSdk, ShowsTheLoadFailureOpensAnEmptyPanelAndShutsDownOnce) {
  ScriptedUi ui;
  afx::UseResources(res::ProgramResources());
  std::vector<std::string> items = {"not read"};
  int unloads_while_open = -1;
  ui.OnDialog([&](CDialog& /*panel*/, ScriptedUi& operator_ui) {
    items = operator_ui.ComboItems(IDC_AXIS_LIST);
    // Every button and the refresh with nothing selected and no library.
    for (int id : {IDC_SERVO_ON, IDC_READ_AXIS_CONFIG, IDC_WRITE_AXIS_CONFIG, IDC_RELATIVE_MOVE,
                   IDC_HOME_MOVE, IDC_READ_HOME_CONFIG}) {
      operator_ui.Click(id);
    }
    operator_ui.AdvanceTime(300);
    // Stands in for the library's entry point, to see shut-down call it.
    ecGn_UnloadDevices = &CountUnload;
    unloads_while_open = g_unload_calls;
    operator_ui.PressCloseBox();
  });

  afx::RunApplication(0, nullptr);

  ASSERT_EQ(ui.Boxes().size(), 1u);
  EXPECT_EQ(ui.Boxes()[0].text, "DLL Library Load Fail!");
  EXPECT_EQ(ui.Boxes()[0].caption, "app_no_sdk_test");
  EXPECT_EQ(ui.Boxes()[0].type, MB_OK);
  EXPECT_EQ(ui.Boxes()[0].owner, nullptr);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(unloads_while_open, 0);
  EXPECT_EQ(g_unload_calls, 1);
  EXPECT_EQ(IsSdkLibraryLoaded(), 0);
  ecGn_UnloadDevices = nullptr;
}

}  // namespace
