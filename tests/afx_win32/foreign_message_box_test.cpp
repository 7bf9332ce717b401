// The boxes a controller library shows through user32 by itself, seen on the window thread as the
// drive history needs them: each reported once with its text, however often it is activated, also
// when it comes up over a box of the program's own; the program's own boxes (which the history
// takes where they are asked for) and the program's dialogs, whose labels carry the same control
// id as a box's text, never.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/win32/win32_backend.h"
#include "platform/winapi/foreign_message_boxes.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "tests/afx_win32/ui_script.h"

namespace afx_win32_test {
namespace {

using afx::win32::NativeWindow;

constexpr const char* kOwnText = "Stop function fail!, ec = -700030";
constexpr const char* kFirstLibraryText = "SERVO-ON Fail! err_code = -1033";
constexpr const char* kSecondLibraryText = "SERVO-ON Fail! err_code = -1034";

using ShowError = void (*)(void* owner, const char* format, ...);

// The panel's template: Stop shows the program's own box, Home Move the library's.
class BoxDialog : public CDialogEx {
 public:
  explicit BoxDialog(ShowError show_error)
      : CDialogEx(IDD_VEXO_TESTAPP_DIALOG), show_error_(show_error) {}
  int library_boxes = 0;

 protected:
  afx_msg void OnStop() { AfxMessageBox(kOwnText, MB_OK); }
  afx_msg void OnHomeMove() {
    ++library_boxes;
    show_error_(GetSafeHwnd(), "SERVO-ON Fail! err_code = %d", -1032 - library_boxes);
  }
  DECLARE_MESSAGE_MAP()

 private:
  ShowError show_error_;
};

BEGIN_MESSAGE_MAP(BoxDialog, CDialogEx)
ON_BN_CLICKED(IDC_STOP, &BoxDialog::OnStop)
ON_BN_CLICKED(IDC_HOME_MOVE, &BoxDialog::OnHomeMove)
END_MESSAGE_MAP()

// The open box of this thread that says `text`; null when there is none.
HWND BoxSaying(const std::string& text) {
  for (HWND dialog : ThreadDialogs()) {
    HWND box_text = GetDlgItem(dialog, 0xFFFF);
    if (box_text != nullptr && afx::win32::FrameworkWindow(dialog) == nullptr &&
        TextOf(box_text) == std::wstring(text.begin(), text.end())) {
      return dialog;
    }
  }
  return nullptr;
}

void Click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Answer(HWND box) {
  PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

TEST(ForeignMessageBoxWatchTest, ReportsTheLibrarysBoxesOnceEachAndNothingOfTheProgramsOwn) {
  afx::ScopedBackend backend(afx::win32::MakeWin32Backend());
  afx::UseResources(res::ProgramResources());
  HMODULE library = LoadLibraryW(L"ZerkaEcatSdk.DLL");
  ASSERT_NE(library, nullptr) << "the simulated library lies beside the test";
  auto show_error = reinterpret_cast<ShowError>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "ecUtl_ShowError_A")));
  ASSERT_NE(show_error, nullptr);

  std::vector<std::string> seen;
  const platform::ForeignMessageBoxWatch watch(
      [&](const std::string& text) { seen.push_back(text); });
  BoxDialog dialog(show_error);
  HWND own = nullptr;
  HWND first = nullptr;
  UiScript script({
      {"the dialog shows: the program's dialog is no box",
       [&] {
         HWND hdlg = NativeWindow(&dialog);
         if (hdlg == nullptr || !IsWindowVisible(hdlg)) return false;
         EXPECT_TRUE(seen.empty());
         Click(hdlg, IDC_STOP);
         return true;
       }},
      {"the program's own box shows and is not reported; the library's comes over it",
       [&] {
         if ((own = BoxSaying(kOwnText)) == nullptr) return false;
         EXPECT_TRUE(seen.empty());
         Click(NativeWindow(&dialog), IDC_HOME_MOVE);
         return true;
       }},
      {"the library's box is reported while it shows",
       [&] {
         if ((first = BoxSaying(kFirstLibraryText)) == nullptr) return false;
         EXPECT_EQ(seen, std::vector<std::string>{kFirstLibraryText});
         // The operator goes to the program's box and back.
         SetActiveWindow(own);
         SetActiveWindow(first);
         return true;
       }},
      {"activated again, it is not reported again; both are answered",
       [&] {
         if (GetActiveWindow() != first) return false;
         EXPECT_EQ(seen.size(), 1u);
         Answer(first);
         Answer(own);
         return true;
       }},
      {"both closed, the library shows another box",
       [&] {
         if (BoxSaying(kFirstLibraryText) != nullptr || BoxSaying(kOwnText) != nullptr) {
           return false;
         }
         Click(NativeWindow(&dialog), IDC_HOME_MOVE);
         return true;
       }},
      {"the second is reported as well",
       [&] {
         HWND second = BoxSaying(kSecondLibraryText);
         if (second == nullptr) return false;
         Answer(second);
         return true;
       }},
      {"the dialog ends",
       [&] {
         if (BoxSaying(kSecondLibraryText) != nullptr) return false;
         PostMessageW(NativeWindow(&dialog), WM_COMMAND, IDCANCEL, 0);
         return true;
       }},
  });
  dialog.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
  EXPECT_EQ(seen, (std::vector<std::string>{kFirstLibraryText, kSecondLibraryText}));
  FreeLibrary(library);
}

}  // namespace
}  // namespace afx_win32_test
