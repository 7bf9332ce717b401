/*
 * Checks that ShowMessageBox hands each box to the installed presenter and returns its answer, or
 * writes to standard error when there is none. The presenter outlives the call that sets it, so
 * each test keeps the one it replaced and puts it back.
 */
#include "platform/winapi/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramMessageBox, ReachesTheInstalledPresenterWithEveryFieldAndReturnsItsAnswer) {
  std::vector<platform::MessageBoxRequest> boxes;
  auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return IDCANCEL;
  });
  // An arbitrary value that is only compared, so no real window is needed.
  auto* owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(platform::ShowMessageBox(owner, "text", "caption", MB_OKCANCEL | MB_ICONERROR),
            IDCANCEL);
  // An MB_OK box has no Cancel button, so getting IDCANCEL shows that the presenter's answer is
  // returned unchanged.
  EXPECT_EQ(platform::ShowMessageBox(nullptr, nullptr, nullptr, MB_OK), IDCANCEL);
  platform::SetMessageBoxPresenter(std::move(previous));

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "text");
  EXPECT_EQ(boxes[0].caption, "caption");
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONERROR);
  EXPECT_EQ(boxes[1].text, "");  // a null text is shown empty, never dereferenced
}

TEST(ProgramMessageBox, WithoutPresenterWritesToStandardErrorAndAnswersOk) {
  // An empty function leaves no presenter installed.
  auto previous = platform::SetMessageBoxPresenter({});
  testing::internal::CaptureStderr();
  const int answer = platform::ShowMessageBox(nullptr, "Device Load Fail!", "app", MB_OK);
  const std::string written = testing::internal::GetCapturedStderr();
  platform::SetMessageBoxPresenter(std::move(previous));
  EXPECT_EQ(answer, IDOK);
  EXPECT_NE(written.find("Device Load Fail!"), std::string::npos);
  EXPECT_NE(written.find("app"), std::string::npos);
}

}  // namespace
