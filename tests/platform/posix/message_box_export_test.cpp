// The program's box under the system's name, for the libraries that the Linux process loads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winapi/message_box.h"

namespace {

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

}  // namespace
