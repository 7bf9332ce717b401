// Reads the running Windows panel from another process, for a test that operates it with real X
// input: it never clicks, types or sends a command, it only looks.
//   panel_probe state                     every control's state, one "key=value" a line, with
//                                         the text of a message box shown ("box") and whether
//                                         a popup menu is open ("menu")
//   panel_probe wait <key> <value> <ms>   waits until state shows key=value (status 1 if not)
//   panel_probe point <id>                screen point "x y" of the control's middle (a drop-down
//                                         list's edit part)
//   panel_probe arrow <id>                screen point of a drop-down list's button
//   panel_probe item <id> <text>          screen point of the item <text> in that list, opened
//   panel_probe window <title>            a window of the panel's process whose title starts with
//                                         <title> (Drive Diagnosis, Scope): every control's text,
//                                         "<id>=<text>", its check box states "<id>.check=<0|1>",
//                                         the top line in view of a multi-line edit
//                                         "<id>.first_line=<n>",
//                                         and "plots=<x> <y> <w> <h>", the screen area below its
//                                         controls
//   panel_probe wait_in <title> <id> <part> <ms>
//                                         waits until that window's control <id> shows <part> in
//                                         its text (status 1 if not)
//   panel_probe point_in <title> <id>     screen point "x y" of the middle of that control
// Across processes the control's text comes by WM_GETTEXT (GetWindowText does not ask another
// process's control), list texts by the wide CB_GETLBTEXT, and geometry from the window rectangles
// (MapDialogRect works only inside the dialog's process).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

constexpr UINT kReplyMs = 5000;

// The panel's edits and what the state calls them.
const std::vector<std::pair<int, const char*>> kFields = {
    {IDC_AXIS_AL_STATE, "al_state"},          {IDC_C_POSITION, "c_position"},
    {IDC_F_POSITION, "f_position"},           {IDC_C_VELOCITY, "c_velocity"},
    {IDC_F_VELOCITY, "f_velocity"},           {IDC_MOTION_FLAG_WORD, "status_word"},
    {IDC_WORK_SPEED, "work_speed"},           {IDC_ACCELERATION, "acceleration"},
    {IDC_DECELERATION, "deceleration"},       {IDC_TARGET_POSITION, "target"},
    {IDC_TARGET_VELOCITY, "target_velocity"}, {IDC_HOME_W_SPEED, "home_w_speed"},
    {IDC_HOME_S_SPEED, "home_s_speed"},       {IDC_HOME_ACC_DEC, "home_acc_dec"}};

LRESULT Send(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, message, wparam, lparam, SMTO_NORMAL, kReplyMs, &result)) {
    return -1;
  }
  return static_cast<LRESULT>(result);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  return out;
}

// Line breaks would break the "key=value" lines.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

std::string TextOf(HWND hwnd) {
  wchar_t text[512] = {};
  Send(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return OneLine(Utf8(text));
}

// The whole text, however long (a history, the status bits), its lines joined by " | ".
std::string WholeTextOf(HWND hwnd) {
  const LRESULT length = Send(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  std::string out;
  for (const char c : Utf8(text)) {
    if (c == '\r') continue;
    if (c == '\n') {
      out += " | ";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return Utf8(name);
}

// The main dialog: a dialog window that has the axis list (a message box of the program carries
// the same title).
BOOL CALLBACK TakePanel(HWND hwnd, LPARAM out) {
  if (ClassOf(hwnd) == "#32770" && GetDlgItem(hwnd, IDC_AXIS_LIST) != nullptr) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindPanel() {
  HWND found = nullptr;
  EnumWindows(&TakePanel, reinterpret_cast<LPARAM>(&found));
  return found;
}

DWORD ProcessOf(HWND hwnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process;
}

struct Search {
  HWND panel;
  const char* class_name;
  HWND found;
};

BOOL CALLBACK TakeSibling(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  if (hwnd != s->panel && IsWindowVisible(hwnd) && ProcessOf(hwnd) == ProcessOf(s->panel) &&
      ClassOf(hwnd) == s->class_name) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the panel's process, of the given class, other than the panel.
HWND FindSibling(HWND panel, const char* class_name) {
  Search search{panel, class_name, nullptr};
  EnumWindows(&TakeSibling, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A visible message box on its own: before the panel exists, the bring-up's.
BOOL CALLBACK TakeLoneBox(HWND hwnd, LPARAM out) {
  if (ClassOf(hwnd) == "#32770" && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND FindLoneBox() {
  HWND found = nullptr;
  EnumWindows(&TakeLoneBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The texts of a message box's static controls, joined.
std::string BoxText(HWND box) {
  std::string text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) != "Static") continue;
    const std::string part = TextOf(child);
    if (part.empty()) continue;
    if (!text.empty()) text += " | ";
    text += part;
  }
  return text;
}

std::string ItemText(HWND combo, LRESULT index) {
  if (index < 0) return {};
  const LRESULT length = Send(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0 || length > 255) return {};
  wchar_t text[256] = {};
  Send(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return Utf8(text);
}

// The control that has the keyboard focus in the panel's thread: a list's id for its edit part.
int FocusedId(HWND panel) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(panel, nullptr), &info) ||
      info.hwndFocus == nullptr) {
    return 0;
  }
  HWND focus = info.hwndFocus;
  HWND parent = GetParent(focus);
  if (parent != nullptr && parent != panel && ClassOf(parent) == "ComboBox") focus = parent;
  return GetDlgCtrlID(focus);
}

std::map<std::string, std::string> State() {
  std::map<std::string, std::string> state;
  HWND panel = FindPanel();
  if (panel == nullptr) {
    state["panel"] = "none";
    HWND box = FindLoneBox();
    state["box"] = box != nullptr ? BoxText(box) : "";
    return state;
  }
  state["panel"] = IsWindowVisible(panel) ? "shown" : "hidden";
  state["enabled"] = IsWindowEnabled(panel) ? "1" : "0";
  state["focus"] = std::to_string(FocusedId(panel));
  for (const auto& [id, key] :
       {std::pair{IDC_AXIS_LIST, "axis"}, std::pair{IDC_HOME_METHOD, "home"}}) {
    HWND list = GetDlgItem(panel, id);
    const std::string name = key;
    const LRESULT selected = Send(list, CB_GETCURSEL, 0, 0);
    state[name + "_text"] = TextOf(list);
    state[name + "_sel"] = std::to_string(selected);
    state[name + "_item"] = ItemText(list, selected);
    state[name + "_count"] = std::to_string(Send(list, CB_GETCOUNT, 0, 0));
    state[name + "_dropped"] = std::to_string(Send(list, CB_GETDROPPEDSTATE, 0, 0));
  }
  state["servo"] = std::to_string(Send(GetDlgItem(panel, IDC_SERVO_ON), BM_GETCHECK, 0, 0));
  for (const auto& [id, key] : kFields) state[key] = TextOf(GetDlgItem(panel, id));
  HWND box = FindSibling(panel, "#32770");
  state["box"] = box != nullptr ? BoxText(box) : "";
  // An open popup menu, the window menu among them (its window class is the system's #32768).
  state["menu"] = FindSibling(panel, "#32768") != nullptr ? "1" : "0";
  return state;
}

void Print(const std::map<std::string, std::string>& state) {
  for (const auto& [key, value] : state) std::printf("%s=%s\n", key.c_str(), value.c_str());
}

HWND Control(int id) {
  HWND panel = FindPanel();
  return panel != nullptr ? GetDlgItem(panel, id) : nullptr;
}

int PrintPoint(LONG x, LONG y) {
  std::printf("%ld %ld\n", x, y);
  return 0;
}

int Point(int id, bool arrow) {
  HWND control = Control(id);
  RECT rect{};
  if (control == nullptr || !GetWindowRect(control, &rect)) {
    std::printf("no control %d\n", id);
    return 1;
  }
  if (ClassOf(control) == "ComboBox") {
    // The closed list's height is its edit part's; the button sits at its right end.
    const LONG button = GetSystemMetrics(SM_CXVSCROLL);
    const LONG y = (rect.top + rect.bottom) / 2;
    HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
    RECT edit_rect{};
    if (!arrow && edit != nullptr && GetWindowRect(edit, &edit_rect)) {
      return PrintPoint((edit_rect.left + edit_rect.right) / 2,
                        (edit_rect.top + edit_rect.bottom) / 2);
    }
    return arrow ? PrintPoint(rect.right - button / 2 - 2, y)
                 : PrintPoint((rect.left + rect.right - button) / 2, y);
  }
  return PrintPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// The opened list of a drop-down is a window of its own (class ComboLBox) on the desktop.
int ItemPoint(int id, const char* text) {
  HWND combo = Control(id);
  if (combo == nullptr || Send(combo, CB_GETDROPPEDSTATE, 0, 0) != TRUE) {
    std::printf("list %d is not open\n", id);
    return 1;
  }
  const std::wstring wide = Wide(text);
  const LRESULT index = Send(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(wide.c_str()));
  if (index < 0) {
    std::printf("list %d has no item \"%s\"\n", id, text);
    return 1;
  }
  HWND panel = GetParent(combo);
  HWND list = FindSibling(panel, "ComboLBox");
  if (list == nullptr) {
    std::printf("no opened list is shown\n");
    return 1;
  }
  const LRESULT top = Send(list, LB_GETTOPINDEX, 0, 0);
  const LRESULT height = Send(list, LB_GETITEMHEIGHT, 0, 0);
  RECT client{};
  GetClientRect(list, &client);
  const LONG row = static_cast<LONG>(index - top);
  if (height <= 0 || row < 0 || (row + 1) * height > client.bottom) {
    std::printf("item \"%s\" is not in view (top %ld, row height %ld)\n", text,
                static_cast<long>(top), static_cast<long>(height));
    return 1;
  }
  POINT point{client.right / 2, static_cast<LONG>(row * height + height / 2)};
  ClientToScreen(list, &point);
  return PrintPoint(point.x, point.y);
}

struct TitledSearch {
  DWORD process;
  std::wstring title;
  HWND found;
};

BOOL CALLBACK TakeTitled(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<TitledSearch*>(data);
  wchar_t title[256] = {};
  Send(hwnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(title));
  if (IsWindowVisible(hwnd) && ProcessOf(hwnd) == s->process && ClassOf(hwnd) == "#32770" &&
      std::wstring(title).rfind(s->title, 0) == 0) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A shown dialog window of the panel's process whose title starts with `title`.
HWND FindTitled(const char* title) {
  HWND panel = FindPanel();
  if (panel == nullptr) return nullptr;
  TitledSearch search{ProcessOf(panel), Wide(title), nullptr};
  EnumWindows(&TakeTitled, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::map<std::string, std::string> SideWindowState(HWND window) {
  std::map<std::string, std::string> state;
  if (window == nullptr) {
    state["window"] = "none";
    return state;
  }
  state["window"] = TextOf(window);
  state["enabled"] = IsWindowEnabled(window) ? "1" : "0";
  LONG controls_bottom = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id <= 0 || id == 0xFFFF) continue;
    const std::string key = std::to_string(id);
    state[key] = WholeTextOf(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (ClassOf(child) == "Button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
      state[key + ".check"] = std::to_string(Send(child, BM_GETCHECK, 0, 0));
    }
    if (ClassOf(child) == "Edit" && (style & ES_MULTILINE) != 0) {
      state[key + ".first_line"] = std::to_string(Send(child, EM_GETFIRSTVISIBLELINE, 0, 0));
    }
    if (!IsWindowEnabled(child)) state[key + ".enabled"] = "0";
    RECT rect{};
    if (IsWindowVisible(child) && GetWindowRect(child, &rect)) {
      controls_bottom = std::max(controls_bottom, rect.bottom);
    }
  }
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const LONG top = std::max(controls_bottom, origin.y);
  state["plots"] = std::to_string(origin.x) + " " + std::to_string(top) + " " +
                   std::to_string(client.right) + " " +
                   std::to_string(origin.y + client.bottom - top);
  return state;
}

int WaitIn(const char* title, const std::string& id, const std::string& part, DWORD limit_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const auto state = SideWindowState(FindTitled(title));
    const auto found = state.find(id);
    if (found != state.end() && found->second.find(part) != std::string::npos) {
      std::printf("ok: %s %s shows \"%s\" (%lu ms)\n", title, id.c_str(), part.c_str(),
                  GetTickCount() - start);
      return 0;
    }
    if (GetTickCount() - start > limit_ms) {
      std::printf("FAIL: %s %s does not show \"%s\" within %lu ms; the window shows:\n", title,
                  id.c_str(), part.c_str(), limit_ms);
      Print(state);
      return 1;
    }
    Sleep(50);
  }
}

int PointIn(const char* title, int id) {
  HWND window = FindTitled(title);
  HWND control = window != nullptr ? GetDlgItem(window, id) : nullptr;
  RECT rect{};
  if (control == nullptr || !GetWindowRect(control, &rect)) {
    std::printf("no control %d in \"%s\"\n", id, title);
    return 1;
  }
  return PrintPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

int Wait(const std::string& key, const std::string& value, DWORD limit_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    const auto state = State();
    const auto found = state.find(key);
    if (found != state.end() && found->second == value) {
      std::printf("ok: %s=%s (%lu ms)\n", key.c_str(), value.c_str(), GetTickCount() - start);
      return 0;
    }
    if (GetTickCount() - start > limit_ms) {
      std::printf("FAIL: %s is not \"%s\" within %lu ms; the panel shows:\n", key.c_str(),
                  value.c_str(), limit_ms);
      Print(state);
      return 1;
    }
    Sleep(50);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  int status = 2;
  if (command == "state" && argc == 2) {
    Print(State());
    status = 0;
  } else if (command == "wait" && argc == 5) {
    status = Wait(argv[2], argv[3], static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
  } else if ((command == "point" || command == "arrow") && argc == 3) {
    status = Point(std::atoi(argv[2]), command == "arrow");
  } else if (command == "item" && argc == 4) {
    status = ItemPoint(std::atoi(argv[2]), argv[3]);
  } else if (command == "window" && argc == 3) {
    const auto state = SideWindowState(FindTitled(argv[2]));
    Print(state);
    status = state.at("window") == "none" ? 1 : 0;
  } else if (command == "wait_in" && argc == 6) {
    status =
        WaitIn(argv[2], argv[3], argv[4], static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)));
  } else if (command == "point_in" && argc == 4) {
    status = PointIn(argv[2], std::atoi(argv[3]));
  } else {
    std::printf(
        "usage: panel_probe state | wait <key> <value> <ms> | point <id> | arrow <id> |"
        " item <id> <text> | window <title> | wait_in <title> <id> <part> <ms> |"
        " point_in <title> <id>\n");
  }
  std::fflush(stdout);
  return status;
}
