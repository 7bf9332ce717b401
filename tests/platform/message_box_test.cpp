#include "platform/winapi/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace {

TEST(ProgramMessageBox, ReachesTheInstalledPresenterWithEveryFieldAndReturnsItsAnswer) {
  std::vector<platform::MessageBoxRequest> boxes;
  auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    boxes.push_back(box);
    return IDCANCEL;
  });
  auto* owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(platform::ShowMessageBox(owner, "text", "caption", MB_OKCANCEL | MB_ICONERROR),
            IDCANCEL);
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
  auto previous = platform::SetMessageBoxPresenter({});
  testing::internal::CaptureStderr();
  const int answer = platform::ShowMessageBox(nullptr, "Device Load Fail!", "app", MB_OK);
  const std::string written = testing::internal::GetCapturedStderr();
  platform::SetMessageBoxPresenter(std::move(previous));
  EXPECT_EQ(answer, IDOK);
  EXPECT_NE(written.find("Device Load Fail!"), std::string::npos);
  EXPECT_NE(written.find("app"), std::string::npos);
}

#ifndef _WIN32
// A library loaded into the Linux program finds the program's box by the system's name; on Windows
// the name is user32's and the program exports nothing (tools/check_windows_binaries.sh).
TEST(ProgramMessageBox, IsExportedAsMessageBoxAForTheLibrariesOfTheProcess) {
  std::vector<std::string> texts;
  auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest& box) {
    texts.push_back(box.text);
    return IDOK;
  });
  using Function = int (*)(HWND, const char*, const char*, UINT);
  auto found = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, "MessageBoxA"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found(nullptr, "from a library", "SDK", MB_OK), IDOK);
  platform::SetMessageBoxPresenter(std::move(previous));
  EXPECT_EQ(texts, std::vector<std::string>{"from a library"});
}
#endif

}  // namespace
