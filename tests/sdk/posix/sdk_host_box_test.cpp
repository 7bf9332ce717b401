// The simulated library's boxes through the host process's MessageBoxA, as on Linux.
#include <gtest/gtest.h>

#include <cstdint>

#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sim/facade/zsim_host.h"
#include "tests/sdk/loader_test_support.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;

// What the library does with its boxes when the host has not taken them: on Linux it finds the
// host's MessageBoxA in the process (on Windows it uses user32's: tests/afx_win32).
TEST(SdkCalls, WithoutTheHostsDisplayTheLibraryFindsTheProcesssMessageBoxA) {
  SimHarness sim;
  auto set_display =
      reinterpret_cast<zsim_SetErrorDisplay_t>(SdkLibraryExport("zsim_SetErrorDisplay"));
  ASSERT_NE(set_display, nullptr);
  set_display(nullptr);
  ecUtl_ShowError_A(nullptr, "SERVO-OFF Fail! err_code = %d", int32_t{-1033});
  ASSERT_EQ(sim.boxes().size(), 1u);
  EXPECT_EQ(sim.boxes()[0].text, "SERVO-OFF Fail! err_code = -1033");
  EXPECT_EQ(sim.boxes()[0].caption, "Error");
}

}  // namespace
