// Plays the operator of the running Windows program from outside while a controller library shows
// an error box of its own: chooses SDK axis "00", clicks " Servo ON" (a servo that cannot be
// switched on), and checks the box that the library shows through user32: its text, that its owner
// is the panel's real window, and that the panel takes no input while it is open (a real click on
// the panel changes nothing); then answers it and ends the program with Escape.
//   box_robot <directory>
// The pointer is the X server's: for each click the robot writes "<x> <y>" (screen pixels) to
// <directory>/click and waits until the script that runs it (run_vendor_like_sdk.sh) has clicked
// there with xdotool and removed the file. Exit status 0 when every step came about.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "res/resource.h"
#include "tests/e2e_win32/robot_support.h"

namespace {

using robot::Send;
using robot::TextOf;
using robot::WaitFor;

constexpr int kBoxText = 0xFFFF;  // the static text of a system message box

bool Check(bool condition, const char* what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAIL", what);
  return condition;
}

// The whole text of a control of the program (WM_GETTEXT asks the other process's control).
std::wstring WholeTextOf(HWND hwnd) {
  const auto length = static_cast<std::size_t>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, robot::kReplyMs, &copied);
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::size_t Occurrences(const std::wstring& text, const std::wstring& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A real click of the X server's pointer at the centre of `window`.
bool ClickAt(const std::wstring& directory, HWND window, const char* what) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const std::wstring request = directory + L"\\click";
  const std::wstring written = request + L".new";
  if (FILE* file = _wfopen(written.c_str(), L"w")) {
    std::fprintf(file, "%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    std::fclose(file);
  }
  MoveFileW(written.c_str(), request.c_str());
  return WaitFor(what, 10000,
                 [&] { return GetFileAttributesW(request.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

struct BoxSearch {
  HWND owner;
  HWND box;
};

BOOL CALLBACK FindOwnedBox(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  if (std::wstring(name) == L"#32770" && hwnd != search->owner && IsWindowVisible(hwnd) &&
      GetDlgItem(hwnd, kBoxText) != nullptr) {
    search->box = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The visible message box on the screen, whatever owns it.
HWND FindBox(HWND panel) {
  BoxSearch search{panel, nullptr};
  EnumWindows(&FindOwnedBox, reinterpret_cast<LPARAM>(&search));
  return search.box;
}

int Run(const std::wstring& directory) {
  HWND panel = nullptr;
  if (!WaitFor("the panel is shown", 60000, [&] {
        panel = FindWindowW(L"#32770", L"Vexo_TestApp");
        return panel != nullptr && GetDlgItem(panel, IDC_AXIS_LIST) != nullptr &&
               IsWindowVisible(panel) && IsWindowEnabled(panel);
      })) {
    return 1;
  }
  HWND axis_list = GetDlgItem(panel, IDC_AXIS_LIST);
  const LRESULT item =
      Send(axis_list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"00"));
  if (!Check(item != CB_ERR, "the axis list has SDK axis \"00\"")) return 1;
  Send(axis_list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  Send(panel, WM_COMMAND, MAKEWPARAM(IDC_AXIS_LIST, CBN_SELENDOK),
       reinterpret_cast<LPARAM>(axis_list));
  if (!Check(TextOf(axis_list) == L"00", "\"00\" is chosen")) return 1;

  HWND servo = GetDlgItem(panel, IDC_SERVO_ON);
  if (!ClickAt(directory, servo, "\" Servo ON\" is clicked")) return 1;

  HWND box = nullptr;
  if (!WaitFor("the library's box shows", 20000,
               [&] { return (box = FindBox(panel)) != nullptr; })) {
    return 1;
  }
  const std::wstring text = TextOf(GetDlgItem(box, kBoxText));
  std::printf("box text: %ls\n", text.c_str());
  const HWND owner = GetWindow(box, GW_OWNER);
  bool ok = Check(text.rfind(L"SERVO-ON Fail! err_code = ", 0) == 0, "it says the servo failed");
  ok = Check(owner == panel, "its owner is the panel's window") && ok;
  ok = Check(IsWindow(owner) != FALSE, "its owner is a window") && ok;
  ok = Check(!IsWindowEnabled(panel), "the panel is disabled while it is open") && ok;

  // A real click on the panel while the box is open reaches nothing.
  const LRESULT check_before = Send(servo, BM_GETCHECK, 0, 0);
  if (!ClickAt(directory, servo, "the panel is clicked while the box is open")) return 1;
  Sleep(500);
  ok = Check(Send(servo, BM_GETCHECK, 0, 0) == check_before, "the click changed nothing") && ok;
  ok = Check(FindBox(panel) == box, "the same box is still the one open") && ok;

  if (!ClickAt(directory, GetDlgItem(box, IDOK), "the box's OK is clicked")) return 1;
  if (!WaitFor("the box closes and the panel takes input again", 10000,
               [&] { return !IsWindow(box) && IsWindowEnabled(panel); })) {
    return 1;
  }

  // The drive history keeps the boxes the operator saw, the library's as well: Drive Diagnosis,
  // opened from the window menu, lists this one once.
  PostMessageW(panel, WM_SYSCOMMAND, IDM_DIAGNOSIS, 0);
  HWND diagnosis = nullptr;
  if (!WaitFor("Drive Diagnosis opens", 20000, [&] {
        diagnosis = FindWindowW(L"#32770", L"Drive Diagnosis");
        return diagnosis != nullptr && IsWindowVisible(diagnosis);
      })) {
    return 1;
  }
  const std::wstring entry = L"message box: " + text;
  std::wstring history;
  WaitFor("its history lists the library's box", 10000, [&] {
    history = WholeTextOf(GetDlgItem(diagnosis, IDC_DIAG_HISTORY));
    return history.find(entry) != std::wstring::npos;
  });
  std::printf("history: %ls\n", history.c_str());
  ok = Check(Occurrences(history, entry) == 1, "the history holds the library's box once") && ok;
  PostMessageW(diagnosis, WM_CLOSE, 0, 0);
  if (!WaitFor("Drive Diagnosis closes", 10000, [&] { return !IsWindowVisible(diagnosis); })) {
    return 1;
  }

  // Escape, pressed while the target position has the focus.
  HWND field = GetDlgItem(panel, IDC_TARGET_POSITION);
  PostMessageW(field, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(field, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  if (!WaitFor("the panel closes", 20000, [&] { return !IsWindow(panel); })) return 1;
  return ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: box_robot <directory>\n");
    return 2;
  }
  const int status = Run(argv[1]);
  std::fflush(stdout);
  return status;
}
