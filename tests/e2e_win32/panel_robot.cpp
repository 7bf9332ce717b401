// Plays the operator of the running Windows program from outside, as another process: finds the
// panel, chooses drive axis "03", switches the servo on, types a target position, starts an
// absolute move, waits until "F-Position" shows the target and presses Escape.
//   panel_robot <target> [--hold <file>]
// With --hold, once the target is reached it writes "<file>.reached" and waits (at most 30 s) for
// <file> to exist before pressing Escape, so that a picture of the panel can be taken meanwhile.
// Exit status 0 when every step came about; a step that does not within its time fails the run.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>

#include "res/resource.h"
#include "tests/e2e_win32/robot_support.h"

namespace {

using robot::Send;
using robot::TextOf;
using robot::WaitFor;

// A click as the button itself carries it out (press and release, then BN_CLICKED to its owner).
void Click(HWND button) {
  Send(button, BM_CLICK, 0, 0);
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

int Run(const wchar_t* target, const std::string& hold) {
  HWND panel = nullptr;
  if (!WaitFor("the panel is shown", 60000, [&] {
        panel = FindWindowW(L"#32770", L"Vexo_TestApp");
        return panel != nullptr && IsWindowVisible(panel) && IsWindowEnabled(panel);
      })) {
    return 1;
  }

  // The operator opens the axis list and takes "03" (drive axis 1 beside the SDK's axes 0 and 1).
  HWND axis_list = GetDlgItem(panel, IDC_AXIS_LIST);
  const LRESULT item =
      Send(axis_list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"03"));
  if (item == CB_ERR) {
    std::printf("FAIL: the axis list has no item \"03\"\n");
    return 1;
  }
  Send(axis_list, CB_SHOWDROPDOWN, TRUE, 0);
  Send(axis_list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  Send(panel, WM_COMMAND, MAKEWPARAM(IDC_AXIS_LIST, CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(axis_list));
  Send(axis_list, CB_SHOWDROPDOWN, FALSE, 0);
  Send(panel, WM_COMMAND, MAKEWPARAM(IDC_AXIS_LIST, CBN_SELENDOK),
       reinterpret_cast<LPARAM>(axis_list));
  if (TextOf(axis_list) != L"03") {
    std::printf("FAIL: the axis list shows \"%ls\"\n", TextOf(axis_list).c_str());
    return 1;
  }

  Click(GetDlgItem(panel, IDC_SERVO_ON));
  // The refresh, started by that click, shows the drive's status word: operation enabled.
  HWND flag_word = GetDlgItem(panel, IDC_MOTION_FLAG_WORD);
  if (!WaitFor("the drive shows operation enabled", 10000, [&] {
        const unsigned long status = std::wcstoul(TextOf(flag_word).c_str(), nullptr, 16);
        return !TextOf(flag_word).empty() && (status & 0x6F) == 0x27;
      })) {
    return 1;
  }

  Send(GetDlgItem(panel, IDC_TARGET_POSITION), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target));
  Click(GetDlgItem(panel, IDC_ABSOLUTE_MOVE));
  HWND f_position = GetDlgItem(panel, IDC_F_POSITION);
  if (!WaitFor("F-Position reaches the target", 20000,
               [&] { return TextOf(f_position) == target; })) {
    std::printf("F-Position shows \"%ls\"\n", TextOf(f_position).c_str());
    return 1;
  }

  if (!hold.empty()) {
    if (FILE* reached = std::fopen((hold + ".reached").c_str(), "w")) std::fclose(reached);
    WaitFor("the picture is taken", 30000, [&] { return FileExists(hold); });
  }

  // Escape, pressed while the target position has the focus.
  HWND focus_target = GetDlgItem(panel, IDC_TARGET_POSITION);
  PostMessageW(focus_target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(focus_target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  if (!WaitFor("the panel closes", 20000, [&] { return !IsWindow(panel); })) return 1;
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: panel_robot <target> [--hold <file>]\n");
    return 2;
  }
  std::string hold;
  if (argc >= 4 && std::wcscmp(argv[2], L"--hold") == 0) {
    const std::wstring path = argv[3];
    hold.assign(path.begin(), path.end());
  }
  const int status = Run(argv[1], hold);
  std::fflush(stdout);
  return status;
}
