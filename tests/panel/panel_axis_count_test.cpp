// An SDK that reports more axis numbers than the list it was given can hold, or a negative count:
// the panel never reads past the 64-byte list and shows no axes for a negative count. A fake in
// the SDK's slot stands in for such a library; no drive is on this "bus" (its slots are empty).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "panel/vexo_testappdlg.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/scripted/scripted_ui.h"
#include "res/program_resources.h"
#include "sdk/ecat_sdk.h"

namespace {

using afx::scripted::ScriptedUi;

int32_t g_reported_count = 0;

// Fills the whole list with 1, 2, 3, ... and reports g_reported_count.
int32_t FakeAxisList(int32_t /*net*/, uint8_t* list, int32_t capacity, int32_t* /*err*/) {
  for (int32_t i = 0; i < capacity; ++i) list[i] = static_cast<uint8_t>(i + 1);
  return g_reported_count;
}

class AxisCountTest : public ::testing::TestWithParam<std::pair<int32_t, size_t>> {
 protected:
  void SetUp() override {
    afx::UseResources(res::ProgramResources());
    ecmGn_GetAxisList = &FakeAxisList;
  }
  void TearDown() override { ecmGn_GetAxisList = nullptr; }

  CWinApp app_;
};

TEST_P(AxisCountTest, ListsNoMoreThanTheListHolds) {
  g_reported_count = GetParam().first;
  const size_t expected_items = GetParam().second;
  ScriptedUi ui;
  CVexo_TestAppDlg dlg;
  ui.RunModal(dlg, [&](ScriptedUi& operator_ui) {
    const std::vector<std::string> items = operator_ui.ComboItems(IDC_AXIS_LIST);
    EXPECT_EQ(items.size(), expected_items);
    if (!items.empty()) {
      char last[8];
      std::snprintf(last, sizeof(last), "%02zu", expected_items);
      EXPECT_EQ(items.back(), last);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(ReportedCounts, AxisCountTest,
                         ::testing::Values(std::pair<int32_t, size_t>{3, 3},
                                           std::pair<int32_t, size_t>{64, 64},
                                           std::pair<int32_t, size_t>{70, 64},
                                           std::pair<int32_t, size_t>{-3, 0}));

}  // namespace
