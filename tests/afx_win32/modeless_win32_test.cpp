// Modeless dialogs as the system's own windows beside a modal loop: owned and not disabled by
// it, Tab and Enter and Escape through the dialog manager, gone before their owner; and an image
// painted with GDI written as a PNG file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/win32/win32_backend.h"
#include "platform/winapi/text_encoding.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "tests/afx_win32/ui_script.h"
#include "tests/support/refused_save.h"

namespace afx_win32_test {
namespace {

using afx::win32::NativeWindow;

// Counts what reaches its handlers so that a waiting step can tell when a posted key or a paint
// has been dealt with. The counters and the log belong to the object and not to the window, so
// they carry on when the same object is created a second time.
class ToolDialog : public CDialogEx {
 public:
  ToolDialog() : CDialogEx(IDD_SCOPE) {}
  int pauses = 0;
  int paints = 0;
  bool painted_into_memory = false;  // the last paint drew into a memory context
  std::vector<std::string> log;

 protected:
  void OnPause() { ++pauses; }
  void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    // GetObjectType gives OBJ_DC for a window's own context and OBJ_MEMDC for one that draws into
    // a bitmap, which tells the two ways of painting apart.
    painted_into_memory = GetObjectType(static_cast<HGDIOBJ>(dc.GetSafeHdc())) == OBJ_MEMDC;
    // Covers x 0 to 50 and y 200 to 250 of the client area; the test later reads the pixel at its
    // middle, (25, 225), so the two places must be changed together.
    dc.FillSolidRect(0, 200, 50, 50, RGB(213, 94, 0));
  }
  // The order of closing has to be noted at this moment, because afterwards both handles are null.
  // An owner whose window went first would already have a null handle here and give "gone, owner
  // closed".
  void PostNcDestroy() override {
    const CWnd* owner = GetOwnerWindow();
    log.push_back(owner != nullptr && owner->GetSafeHwnd() != nullptr ? "gone, owner open"
                                                                      : "gone, owner closed");
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ToolDialog, CDialogEx)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_SCOPE_PAUSE, &ToolDialog::OnPause)
END_MESSAGE_MAP()

class ModelessWin32Test : public ::testing::Test {
 protected:
  ModelessWin32Test() : backend_(afx::win32::MakeWin32Backend()) {
    afx::UseResources(res::ProgramResources());
  }
  // A member of the fixture, so it outlives the dialogs, which are locals of the test bodies.
  afx::ScopedBackend backend_;
};

// The handle is null before the window is created and after it is gone, so a step can ask at any
// time.
bool Shown(CWnd& wnd) {
  HWND hwnd = NativeWindow(&wnd);
  return hwnd != nullptr && IsWindowVisible(hwnd);
}

// Posted, because the dialog manager sees keys only as the message loop takes them from the queue.
// A key that was sent would go straight to the control's window procedure, and Tab, Enter and
// Escape would do nothing for the dialog.
void PostKey(HWND to, WPARAM key) {
  PostMessageW(to, WM_KEYDOWN, key, 0);
  PostMessageW(to, WM_KEYUP, key, 0);
}

HWND Control(CDialog& dialog, int id) {
  return NativeWindow(dialog.GetDlgItem(id));
}

TEST_F(ModelessWin32Test, TakesItsKeysBesideTheOwnersModalLoopAndGoesBeforeIt) {
  CDialogEx owner(IDD_VEXO_TESTAPP_DIALOG);
  ToolDialog tool;
  UiScript script({
      {"the owner shows; the tool opens beside it",
       [&] {
         if (!Shown(owner)) return false;
         // Create returns without a loop of its own, so a step may call it directly; a DoModal
         // here would block the step.
         EXPECT_TRUE(tool.Create(IDD_SCOPE, &owner));
         return true;
       }},
      {"the tool is owned, the owner stays enabled",
       [&] {
         if (!Shown(tool)) return false;
         HWND hwnd = NativeWindow(&tool);
         EXPECT_EQ(GetWindow(hwnd, GW_OWNER), NativeWindow(&owner));
         // A modal dialog would have disabled its owner.
         EXPECT_TRUE(IsWindowEnabled(NativeWindow(&owner)));
         EXPECT_EQ(TextOf(hwnd), L"Scope");
         SetFocus(Control(tool, IDC_SCOPE_PAUSE));
         PostKey(Control(tool, IDC_SCOPE_PAUSE), VK_TAB);
         return true;
       }},
      {"Tab moves on within the tool",
       [&] {
         // The posted Tab is handled only after the step has returned to the loop, so unchanged
         // focus means waiting, not failure.
         if (GetFocus() == Control(tool, IDC_SCOPE_PAUSE)) return false;
         EXPECT_EQ(GetFocus(), Control(tool, IDC_SCOPE_SAVE_CSV));
         // Back to "Pause" through the dialog manager, which makes a focused push button the
         // default one, as Shift+Tab would.
         SendMessageW(NativeWindow(&tool), WM_NEXTDLGCTL,
                      reinterpret_cast<WPARAM>(Control(tool, IDC_SCOPE_PAUSE)), TRUE);
         PostKey(Control(tool, IDC_SCOPE_PAUSE), VK_RETURN);
         return true;
       }},
      {"Enter presses the focused button",
       [&] {
         if (tool.pauses == 0) return false;
         EXPECT_EQ(tool.pauses, 1);
         tool.SetDlgItemText(IDC_SCOPE_STATUS, "Sampling");
         wchar_t text[32] = {};
         // Asks the system's control for its text, which shows that SetDlgItemText reached the
         // window and not just the program's object.
         SendMessageW(Control(tool, IDC_SCOPE_STATUS), WM_GETTEXT, 32,
                      reinterpret_cast<LPARAM>(text));
         EXPECT_STREQ(text, L"Sampling");
         // The focus is still on a control of the tool, so this Escape belongs to the tool and not
         // to the owner.
         PostKey(GetFocus(), VK_ESCAPE);
         return true;
       }},
      {"Escape closes only the tool",
       [&] {
         // The null handle is the sign that the window is gone; only then is the log complete and
         // the object free to be created again.
         if (tool.GetSafeHwnd() != nullptr) return false;
         EXPECT_TRUE(Shown(owner));
         EXPECT_EQ(tool.log, std::vector<std::string>{"gone, owner open"});
         EXPECT_TRUE(tool.Create(IDD_SCOPE, &owner));
         return true;
       }},
      {"opened again, it is painted; the owner's Escape ends all",
       [&] {
         if (!Shown(tool) || tool.paints == 0) return false;
         // Drawn off the screen and copied onto the window once, at the end of the paint.
         EXPECT_TRUE(tool.painted_into_memory);
         // Carries out a paint that is still pending, so that the pixel is read from a finished
         // window.
         UpdateWindow(NativeWindow(&tool));
         HDC window = GetDC(NativeWindow(&tool));
         EXPECT_EQ(GetPixel(window, 25, 225), RGB(213, 94, 0)) << "the copy reached the window";
         ReleaseDC(NativeWindow(&tool), window);
         // This time the tool stays open while the owner is cancelled, so the owner's end has to
         // take the tool with it.
         SetFocus(NativeWindow(&owner));
         PostKey(NativeWindow(&owner), VK_ESCAPE);
         return true;
       }},
  });
  // The steps run inside this call, from the timer, so the script must exist before it.
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
  EXPECT_EQ(tool.GetSafeHwnd(), nullptr);
  // One entry for each Create: the first from the tool's own Escape, the second from the owner's
  // end, where the tool still went first.
  EXPECT_EQ(tool.log, (std::vector<std::string>{"gone, owner open", "gone, owner open"}));
  EXPECT_TRUE(afx::ModelessDialogs().empty());
}

// A history that grows keeps its view: followed at its end while the operator leaves it there,
// held where the operator scrolled it otherwise.
TEST_F(ModelessWin32Test, AMultiLineEditGrowingKeepsItsView) {
  CDialogEx owner(IDD_VEXO_TESTAPP_DIALOG);
  CDialogEx tool(IDD_DIAGNOSIS);
  std::string lines;
  // Sets the whole text anew each time, as the program does with a history, so keeping the view is
  // up to SetDlgItemText. The edit holds 100, then 110, then 120 entries; the numbers in them
  // start again at 0 with each call.
  const auto append = [&](int count) {
    for (int i = 0; i < count; ++i) lines += "entry " + std::to_string(i) + "\r\n";
    tool.SetDlgItemText(IDC_DIAG_HISTORY, lines.c_str());
  };
  const auto first_visible = [&] {
    return SendMessageW(Control(tool, IDC_DIAG_HISTORY), EM_GETFIRSTVISIBLELINE, 0, 0);
  };
  UiScript script({
      {"the owner shows; the tool opens",
       [&] {
         if (!Shown(owner)) return false;
         EXPECT_TRUE(tool.Create(IDD_DIAGNOSIS, &owner));
         return true;
       }},
      {"appended, the list follows its end; scrolled up, it stays there",
       [&] {
         if (!Shown(tool)) return false;
         append(100);
         const LRESULT at_end = first_visible();
         EXPECT_GT(at_end, 50);
         append(10);
         EXPECT_GT(first_visible(), at_end) << "still at the end";
         // Ten more entries moved the first visible line about 10 past at_end, so 30 lines up
         // lands about 20 before it, clearly off the end.
         SendMessageW(Control(tool, IDC_DIAG_HISTORY), EM_LINESCROLL, 0, -30);
         const LRESULT scrolled = first_visible();
         EXPECT_LT(scrolled, at_end);
         append(10);
         EXPECT_EQ(first_visible(), scrolled) << "where the operator left it, not at the top";
         SetFocus(NativeWindow(&owner));
         PostKey(NativeWindow(&owner), VK_ESCAPE);
         return true;
       }},
  });
  EXPECT_EQ(owner.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
}

TEST_F(ModelessWin32Test, AnImagePaintedWithGdiIsWrittenAsPng) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::string path = platform::WideToUtf8(folder) + "modeless_win32_test.png";
  std::string error;
  ASSERT_TRUE(afx::PaintToPng(
      nullptr, 40, 30,
      [](CDC& dc) {
        dc.FillSolidRect(0, 0, 20, 30, RGB(213, 94, 0));
        CPen pen(PS_SOLID, 2, RGB(10, 114, 178));
        dc.SelectObject(&pen);
        dc.MoveTo(20, 0);
        dc.LineTo(20, 30);
        dc.TextOut(22, 2, "0 s");
      },
      path, error))
      << error;
  // Opened by its wide name, since a narrow one would be read in the system's code page and not as
  // UTF-8.
  std::ifstream in(std::filesystem::path(platform::Utf8ToWide(path)), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The 8 signature bytes and a 4-byte chunk length come first, so the type stands at 12 to 15,
  // the width at 16 to 19 and the height at 20 to 23. Both sizes are below 256 and so fit in their
  // last bytes, 19 and 23.
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  // Width and height, big-endian, in the header chunk.
  EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 40);
  EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 30);
  // The system refuses to delete a file that is still open without delete sharing.
  in.close();
  DeleteFileW(platform::Utf8ToWide(path).c_str());

  EXPECT_FALSE(afx::PaintToPng(
      nullptr, 4, 4, [](CDC&) {}, platform::WideToUtf8(folder) + "no such folder\\x.png", error));
  EXPECT_NE(error.find("no such folder does not exist"), std::string::npos) << error;
}

// In a folder named in Korean ("scope pictures"), over yesterday's picture: a save that the system
// refuses keeps it byte for byte, one that it takes replaces it, and nothing else is left there.
TEST_F(ModelessWin32Test, APngSavedOverAnEarlierOneIsWholeOrNotAtAll) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path folder =
      std::filesystem::path(temp) / L"\uC2A4\uCF54\uD504 \uADF8\uB9BC";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / L"scope.png";
  const std::string path = platform::WideToUtf8(file.wstring());
  // The length is given because the text ends in a zero byte, which a plain literal would lose: 9
  // letters, CR, LF and the zero make 12. A text-mode or string-based copy would show up in the
  // comparison.
  const std::string earlier("yesterday\r\n\0", 12);
  // The unnamed stream closes at the end of the statement, so the file is not held open when the
  // saves begin.
  std::ofstream(file, std::ios::binary) << earlier;
  const auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto paint = [](CDC& dc) { dc.FillSolidRect(0, 0, 20, 30, RGB(213, 94, 0)); };
  std::string error;
  {
    // Refuses saves only within this block; the later save needs it gone.
    const test_support::RefusedSave refused(file);
    EXPECT_FALSE(afx::PaintToPng(nullptr, 40, 30, paint, path, error));
  }
  EXPECT_EQ(read(), earlier);
  // Searching backwards from position 0 can match only at the start, so the message must begin
  // with the path, Korean folder name included.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
  ASSERT_TRUE(afx::PaintToPng(nullptr, 40, 30, paint, path, error)) << error;
  EXPECT_EQ(read().substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // Counted after both the refused and the accepted save, so a temporary file left by either would
  // make it 2 or more.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace afx_win32_test
