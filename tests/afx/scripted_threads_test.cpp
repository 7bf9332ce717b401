// A box from another thread (the SDK library's error display, handed to the program's box, runs on
// whatever thread calls it) meets the GUI thread's own boxes and reads in one record. Through the
// program's box, not user32's, so that on Windows nothing waits for a click. Run under
// ThreadSanitizer (label realtime), this shows that both sides of that record are locked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/scripted/scripted_ui.h"
#include "platform/winapi/message_box.h"

namespace afx_test {
namespace {

using afx::scripted::ScriptedUi;

std::vector<std::string> TextsOf(const std::vector<afx::scripted::Box>& boxes) {
  std::vector<std::string> texts;
  for (const auto& box : boxes) texts.push_back(box.text);
  return texts;
}

TEST(ScriptedThreadsTest, BoxesFromAnotherThreadAndTheGuiThreadAreAllRecorded) {
  ScriptedUi ui;
  constexpr int kEach = 20;
  std::thread library([] {
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(platform::ShowMessageBox(nullptr, "library", "SDK", MB_ICONERROR), IDOK);
    }
  });
  size_t seen = 0;
  for (int i = 0; i < kEach; ++i) {
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "panel", "Vexo", MB_YESNO), IDYES);
    seen = ui.Boxes().size();
  }
  library.join();
  EXPECT_GE(seen, static_cast<size_t>(kEach));

  const std::vector<std::string> texts = TextsOf(ui.Boxes());
  ASSERT_EQ(texts.size(), 2u * kEach);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "library"), kEach);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "panel"), kEach);
}

}  // namespace
}  // namespace afx_test
