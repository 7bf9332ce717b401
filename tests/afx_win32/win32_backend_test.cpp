// The Win32 back end with real windows (under Wine and a virtual X server here): the program's two
// templates laid out by the system's dialog manager, clicks, typing and the combo boxes' own
// notifications, timers in nested loops, message boxes, the window menu, icons and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>
// windows.h first: the common controls' header needs its types.
#include <commctrl.h>

#include "panel/vexo_testappdlg.h"
#include "platform/afx/afxwin.h"
#include "platform/afx/win32/dialog_font.h"
#include "platform/afx/win32/win32_backend.h"
#include "platform/afx/window_state.h"
#include "platform/winapi/message_box.h"
#include "platform/winapi/text_encoding.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "tests/afx_win32/ui_script.h"

namespace afx_win32_test {
namespace {

using afx::win32::NativeWindow;

// The panel loads its icon through the application object, as the program's does.
CWinApp g_application("Vexo_TestApp");

class Win32BackendTest : public ::testing::Test {
 protected:
  Win32BackendTest() : backend_(afx::win32::MakeWin32Backend()) {
    afx::UseResources(res::ProgramResources());
  }
  afx::ScopedBackend backend_;
};

// A dialog on the panel's template that records what reaches its handlers.
class ProbeDialog : public CDialogEx {
 public:
  ProbeDialog() : CDialogEx(IDD_VEXO_TESTAPP_DIALOG) {}

  int target = 0;
  int clicks = 0;
  UINT servo_check = BST_UNCHECKED;
  int ticks = 0;
  std::vector<UINT> home_method_codes;
  std::vector<std::string> home_method_texts;  // the selected item's text at each notification
  std::function<void()> on_stop;
  bool painted_iconic = false;
  BOOL icon_drawn = FALSE;

 protected:
  void DoDataExchange(CDataExchange* dx) override {
    CDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_TARGET_POSITION, target);
  }
  afx_msg void OnAbsoluteMove() {
    ++clicks;
    UpdateData(TRUE);
  }
  afx_msg void OnServo() { servo_check = IsDlgButtonChecked(IDC_SERVO_ON); }
  afx_msg void OnStop() {
    if (on_stop) on_stop();
  }
  afx_msg void OnTimer(UINT_PTR /*id*/) { ++ticks; }
  void RecordHomeMethod(UINT code) {
    home_method_codes.push_back(code);
    CString text;
    CComboBox* list = GetComboBox(IDC_HOME_METHOD);
    list->GetLBText(list->GetCurSel(), text);
    home_method_texts.push_back(text.str());
  }
  afx_msg void OnHomeSelChange() { RecordHomeMethod(CBN_SELCHANGE); }
  afx_msg void OnHomeSelEndOk() { RecordHomeMethod(CBN_SELENDOK); }
  afx_msg void OnHomeEditChange() { RecordHomeMethod(CBN_EDITCHANGE); }
  afx_msg void OnPaint() {
    if (!IsIconic()) return;
    CPaintDC dc(this);
    painted_iconic = true;
    icon_drawn = dc.DrawIcon(0, 0, afx::IconHandle(IDR_MAINFRAME));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbeDialog, CDialogEx)
ON_WM_TIMER()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_ABSOLUTE_MOVE, &ProbeDialog::OnAbsoluteMove)
ON_BN_CLICKED(IDC_SERVO_ON, &ProbeDialog::OnServo)
ON_BN_CLICKED(IDC_STOP, &ProbeDialog::OnStop)
ON_CBN_SELCHANGE(IDC_HOME_METHOD, &ProbeDialog::OnHomeSelChange)
ON_CBN_SELENDOK(IDC_HOME_METHOD, &ProbeDialog::OnHomeSelEndOk)
ON_CBN_EDITCHANGE(IDC_HOME_METHOD, &ProbeDialog::OnHomeEditChange)
END_MESSAGE_MAP()

HWND Control(CDialog& dialog, int id) {
  return NativeWindow(dialog.GetDlgItem(id));
}

bool Visible(CDialog& dialog) {
  HWND hwnd = NativeWindow(&dialog);
  return hwnd != nullptr && IsWindowVisible(hwnd);
}

// Escape, as the operator presses it in the dialog.
void PressEscape(CDialog& dialog) {
  HWND focus = GetFocus();
  PostMessageW(focus != nullptr ? focus : NativeWindow(&dialog), WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(focus != nullptr ? focus : NativeWindow(&dialog), WM_KEYUP, VK_ESCAPE, 0);
}

std::wstring ClassNameOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

const wchar_t* ExpectedClass(afx::ControlKind kind) {
  switch (kind) {
    case afx::ControlKind::kEdit:
      return L"Edit";
    case afx::ControlKind::kComboBox:
      return L"ComboBox";
    case afx::ControlKind::kStatic:
    case afx::ControlKind::kIcon:
      return L"Static";
    default:
      return L"Button";
  }
}

// Every control of the template, in order, sits at its dialog-unit rectangle converted by the
// system for this dialog, carries its text and style and is of its kind's class.
void ExpectLaidOutAsTemplate(CDialog& dialog) {
  const afx::DialogTemplate& t = *afx::FindDialogTemplate(dialog.GetTemplateId());
  HWND hdlg = NativeWindow(&dialog);
  RECT client{};
  GetClientRect(hdlg, &client);
  RECT size{0, 0, t.cx, t.cy};
  MapDialogRect(hdlg, &size);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  EXPECT_EQ(platform::WideToUtf8(TextOf(hdlg)), t.caption);

  const auto& children = afx::WindowAccess::State(dialog)->children;
  ASSERT_EQ(children.size(), t.controls.size());
  for (size_t i = 0; i < t.controls.size(); ++i) {
    const afx::ControlTemplate& c = t.controls[i];
    SCOPED_TRACE("control " + std::to_string(i) + " (id " + std::to_string(c.id) + ")");
    HWND control = NativeWindow(children[i].get());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(static_cast<int>(static_cast<WORD>(GetDlgCtrlID(control))),
              static_cast<int>(static_cast<WORD>(c.id)));
    EXPECT_EQ(ClassNameOf(control), ExpectedClass(c.kind));
    // The dialog manager gives an edit's border as a sunken edge, and a combo box's scroll bar
    // to its list.
    DWORD wanted = c.style;
    const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    if (c.kind == afx::ControlKind::kEdit && (ex_style & WS_EX_CLIENTEDGE) != 0) {
      wanted &= ~static_cast<DWORD>(WS_BORDER);
    }
    if (c.kind == afx::ControlKind::kComboBox) wanted &= ~static_cast<DWORD>(WS_VSCROLL);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    EXPECT_EQ(style & wanted, wanted) << std::hex << style << " lacks " << wanted;

    // Position and size each converted on their own, as the dialog manager places controls.
    RECT expected{c.x, c.y, c.cx, c.cy};
    MapDialogRect(hdlg, &expected);
    const RECT actual = RectInClient(hdlg, control);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    if (c.kind == afx::ControlKind::kIcon) {
      // A static icon takes its image's size, as in every dialog of the system.
      EXPECT_EQ(actual.right - actual.left, GetSystemMetrics(SM_CXICON));
      EXPECT_NE(SendMessageW(control, STM_GETICON, 0, 0), 0) << "the icon is shown";
      continue;
    }
    EXPECT_EQ(actual.right - actual.left, expected.right);
    if (c.kind == afx::ControlKind::kComboBox) {
      // Closed, the box is one line; the template's height is that of the opened list, which
      // ends where the template's rectangle ends.
      RECT dropped{};
      SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      MapWindowPoints(HWND_DESKTOP, hdlg, reinterpret_cast<POINT*>(&dropped), 2);
      // Windows reports the whole opened box; Wine the list alone, under the closed box and
      // its edge. Either way the template's height is what the box was created with.
      const LONG height = dropped.bottom - dropped.top;
      const LONG closed = actual.bottom - actual.top;
      EXPECT_TRUE(height == expected.bottom || height == expected.bottom - closed - 1)
          << "opened " << height << ", template " << expected.bottom << ", closed " << closed;
      EXPECT_EQ(dropped.top, expected.top);
      EXPECT_EQ(dropped.left, expected.left);
      EXPECT_EQ(dropped.right - dropped.left, expected.right);
      EXPECT_LT(actual.bottom - actual.top, expected.bottom);
      continue;
    }
    EXPECT_EQ(actual.bottom - actual.top, expected.bottom);
    if (c.text != nullptr) {
      EXPECT_EQ(TextOf(control), platform::Utf8ToWide(c.text));
    }
  }
}

TEST_F(Win32BackendTest, BothTemplatesAreLaidOutByTheDialogManagerInDialogUnits) {
  for (UINT id : {IDD_VEXO_TESTAPP_DIALOG, IDD_ABOUTBOX}) {
    SCOPED_TRACE("template " + std::to_string(id));
    CDialogEx dialog(id);
    UiScript script({{"the dialog shows", [&] {
                        if (!Visible(dialog)) return false;
                        ExpectLaidOutAsTemplate(dialog);
                        PressEscape(dialog);
                        return true;
                      }}});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done()) << script.Failure();
  }
}

TEST_F(Win32BackendTest, KoreanTextsComeFromAFaceThatHasTheirGlyphs) {
  CDialogEx about(IDD_ABOUTBOX);
  UiScript script({{"the About box shows", [&] {
                      if (!Visible(about)) return false;
                      HWND hdlg = NativeWindow(&about);
                      auto font = reinterpret_cast<HFONT>(SendMessageW(hdlg, WM_GETFONT, 0, 0));
                      LOGFONTW face{};
                      GetObjectW(font, sizeof(face), &face);
                      EXPECT_TRUE(afx::win32::FaceCovers(
                          face.lfFaceName, 9, platform::Utf8ToWide("Vexo_TestApp, 버전 1.0 확인")))
                          << platform::WideToUtf8(face.lfFaceName);
                      EXPECT_EQ(TextOf(GetDlgItem(hdlg, IDOK)), L"\xD655\xC778");  // 확인
                      PressEscape(about);
                      return true;
                    }}});
  about.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
}

TEST_F(Win32BackendTest, ClicksReachTheirHandlersAndTheExchangeReadsWhatTheControlShows) {
  ProbeDialog dialog;
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         // Whoever changed the text, the exchange takes what the edit shows.
         SetWindowTextW(Control(dialog, IDC_TARGET_POSITION), L"  -1234xyz");
         PostMessageW(Control(dialog, IDC_ABSOLUTE_MOVE), BM_CLICK, 0, 0);
         PostMessageW(Control(dialog, IDC_SERVO_ON), BM_CLICK, 0, 0);
         return true;
       }},
      {"both clicks arrive",
       [&] {
         if (dialog.clicks == 0 || dialog.servo_check != BST_CHECKED) return false;
         EXPECT_EQ(dialog.clicks, 1);
         EXPECT_EQ(dialog.target, -1234);
         EXPECT_EQ(SendMessageW(Control(dialog, IDC_SERVO_ON), BM_GETCHECK, 0, 0), BST_CHECKED);
         // And the other way: the program's text shows in the control.
         dialog.SetDlgItemText(IDC_F_POSITION, "-5000");
         EXPECT_EQ(TextOf(Control(dialog, IDC_F_POSITION)), L"-5000");
         PressEscape(dialog);
         return true;
       }},
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
}

TEST_F(Win32BackendTest, TimersKeepFiringWhileABoxIsOpenAndTheBoxIsAnswered) {
  ProbeDialog dialog;
  int answer = 0;
  int ticks_when_shown = -1;
  dialog.on_stop = [&] {
    dialog.SetTimer(0, 30);
    answer = AfxMessageBox("Stop function fail!, ec = -700030", MB_OKCANCEL);
  };
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         PostMessageW(Control(dialog, IDC_STOP), BM_CLICK, 0, 0);
         return true;
       }},
      {"the box shows, owned by the dialog",
       [&] {
         HWND box = FindMessageBox(NativeWindow(&dialog));
         if (box == nullptr) return false;
         ticks_when_shown = dialog.ticks;
         EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), L"Stop function fail!, ec = -700030");
         EXPECT_FALSE(IsWindowEnabled(NativeWindow(&dialog)));
         return true;
       }},
      {"ticks arrive while it is open",
       [&] {
         if (dialog.ticks < ticks_when_shown + 3) return false;
         HWND box = FindMessageBox(NativeWindow(&dialog));
         EXPECT_NE(box, nullptr);
         PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
         return true;
       }},
      {"the answer returns",
       [&] {
         if (answer == 0) return false;
         EXPECT_EQ(answer, IDCANCEL);
         EXPECT_TRUE(IsWindowEnabled(NativeWindow(&dialog)));
         PressEscape(dialog);
         return true;
       }},
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
}

TEST_F(Win32BackendTest, TheProgramsBoxFromAnywhereIsShownByTheBackEnd) {
  ProbeDialog dialog;
  int answer = 0;
  // As the SDK binding calls it when the library is missing: no owner.
  dialog.on_stop = [&] {
    answer = platform::ShowMessageBox(nullptr, "DLL Library Load Fail!", "x", MB_YESNO);
  };
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         PostMessageW(Control(dialog, IDC_STOP), BM_CLICK, 0, 0);
         return true;
       }},
      {"the box shows over the open dialog",
       [&] {
         HWND box = FindMessageBox(NativeWindow(&dialog));
         if (box == nullptr) return false;
         EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), L"DLL Library Load Fail!");
         PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
         return true;
       }},
      {"the answer returns",
       [&] {
         if (answer == 0) return false;
         EXPECT_EQ(answer, IDNO);
         PressEscape(dialog);
         return true;
       }},
  });
  dialog.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
}

// The program's own dialog, without an SDK: its window menu's About entry opens the About box.
TEST_F(Win32BackendTest, TheWindowMenusAboutEntryOpensTheAboutBox) {
  CVexo_TestAppDlg panel;
  HWND hdlg = nullptr;
  UiScript script({
      {"the panel shows",
       [&] {
         if (!Visible(panel)) return false;
         hdlg = NativeWindow(&panel);
         EXPECT_NE(SendMessageW(hdlg, WM_GETICON, ICON_BIG, 0), 0);
         EXPECT_NE(SendMessageW(hdlg, WM_GETICON, ICON_SMALL, 0), 0);
         EXPECT_NE(SendMessageW(hdlg, WM_QUERYDRAGICON, 0, 0), 0);
         // The home-method list holds its eight items, in their order, none chosen.
         HWND list = Control(panel, IDC_HOME_METHOD);
         std::vector<std::string> items;
         for (int i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
           wchar_t item[16] = {};
           SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
           items.push_back(platform::WideToUtf8(item));
         }
         EXPECT_EQ(items,
                   (std::vector<std::string>{"17", "18", "24", "28", "-1", "-2", "-3", "-4"}));
         EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), CB_ERR);

         HMENU menu = GetSystemMenu(hdlg, FALSE);
         wchar_t entry[64] = {};
         GetMenuStringW(menu, IDM_ABOUTBOX, entry, 64, MF_BYCOMMAND);
         EXPECT_EQ(platform::WideToUtf8(entry), "Vexo_TestApp 정보(&A)...");
         const int count = GetMenuItemCount(menu);
         EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
         EXPECT_EQ(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR,
                   static_cast<UINT>(MF_SEPARATOR));
         // Choosing the entry sends this.
         PostMessageW(hdlg, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
         return true;
       }},
      {"the About box shows over the disabled panel",
       [&] {
         HWND about = FindDialog(platform::Utf8ToWide("Vexo_TestApp 정보"));
         if (about == nullptr) return false;
         EXPECT_EQ(GetWindow(about, GW_OWNER), hdlg);
         EXPECT_FALSE(IsWindowEnabled(hdlg));
         PostMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
         return true;
       }},
      {"it closes, and the panel takes input again",
       [&] {
         if (FindDialog(platform::Utf8ToWide("Vexo_TestApp 정보")) != nullptr ||
             !IsWindowEnabled(hdlg)) {
           return false;
         }
         PressEscape(panel);
         return true;
       }},
  });
  EXPECT_EQ(panel.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
}

TEST_F(Win32BackendTest, ComboBoxesNotifyAsTheSystemSendsAndAWheelIsNoChoice) {
  ProbeDialog dialog;
  dialog.home_method_codes.clear();
  HWND list = nullptr;
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         list = Control(dialog, IDC_HOME_METHOD);
         SetFocus(Control(dialog, IDC_WORK_SPEED));
         RECT box{};
         GetWindowRect(list, &box);
         const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
         SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), at);
         SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), at);
         EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), CB_ERR);
         EXPECT_EQ(dialog.GetComboBox(IDC_HOME_METHOD)->GetCurSel(), CB_ERR);
         EXPECT_TRUE(dialog.home_method_codes.empty());

         // Nor with the focus, closed and then opened, over the box and over its edit part.
         COMBOBOXINFO parts{};
         parts.cbSize = sizeof(parts);
         GetComboBoxInfo(list, &parts);
         SetFocus(list);
         for (const BOOL dropped : {FALSE, TRUE}) {
           SendMessageW(list, CB_SHOWDROPDOWN, dropped, 0);
           for (HWND target : {list, parts.hwndItem}) {
             SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                          at);
             SendMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                          at);
           }
           EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), CB_ERR) << "dropped " << dropped;
         }
         SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
         EXPECT_EQ(dialog.GetComboBox(IDC_HOME_METHOD)->GetCurSel(), CB_ERR);
         EXPECT_TRUE(dialog.home_method_codes.empty());

         // The operator opens the list, steps down twice and takes the item.
         SetFocus(list);
         SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
         SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
         SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
         SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
         return true;
       }},
      {"the choice arrives",
       [&] {
         const auto& codes = dialog.home_method_codes;
         if (std::find(codes.begin(), codes.end(), CBN_SELENDOK) == codes.end()) return false;
         EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELENDOK), 1);
         EXPECT_EQ(codes.back(), CBN_SELENDOK);
         EXPECT_EQ(dialog.home_method_texts.back(), "18");
         EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 1);

         // Typing into the edit part leaves no item chosen, in the system and in the program.
         dialog.home_method_codes.clear();
         COMBOBOXINFO info{};
         info.cbSize = sizeof(info);
         GetComboBoxInfo(list, &info);
         SendMessageW(info.hwndItem, WM_CHAR, L'5', 1);
         EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), CB_ERR);
         CComboBox* combo = dialog.GetComboBox(IDC_HOME_METHOD);
         EXPECT_EQ(combo->GetCurSel(), CB_ERR);
         CString text;
         combo->GetWindowText(text);
         EXPECT_EQ(platform::Utf8ToWide(text.str()), TextOf(list));
         EXPECT_NE(text.str().find('5'), std::string::npos);
         EXPECT_EQ(dialog.home_method_codes, std::vector<UINT>{CBN_EDITCHANGE});
         PressEscape(dialog);
         return true;
       }},
  });
  dialog.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
}

TEST_F(Win32BackendTest, AMinimisedDialogPaintsItsIcon) {
  ProbeDialog dialog;
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         ShowWindow(NativeWindow(&dialog), SW_MINIMIZE);
         return true;
       }},
      {"it is minimised and paints",
       [&] {
         HWND hdlg = NativeWindow(&dialog);
         if (!IsIconic(hdlg)) return false;
         // A minimised window has nothing visible to update, so the system sends no paint of its
         // own here: the message goes straight to the window, as it comes on a system that
         // draws minimised windows.
         InvalidateRect(hdlg, nullptr, TRUE);
         SendMessageW(hdlg, WM_PAINT, 0, 0);
         EXPECT_TRUE(dialog.painted_iconic);
         EXPECT_TRUE(dialog.icon_drawn);
         EXPECT_FALSE(GetUpdateRect(hdlg, nullptr, FALSE)) << "the paint cycle was closed";
         ShowWindow(hdlg, SW_RESTORE);
         PostMessageW(hdlg, WM_COMMAND, IDCANCEL, 0);
         return true;
       }},
  });
  dialog.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
}

// The program's window handles are the system's: what it hands a library as an owner is a window.
TEST_F(Win32BackendTest, WindowHandlesAreTheSystemsOwn) {
  ProbeDialog dialog;
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  UiScript script({{"the dialog shows", [&] {
                      if (!Visible(dialog)) return false;
                      HWND hdlg = dialog.GetSafeHwnd();
                      EXPECT_TRUE(IsWindow(hdlg));
                      EXPECT_EQ(hdlg, NativeWindow(&dialog));
                      EXPECT_EQ(CWnd::FromHandle(hdlg), &dialog);
                      for (int id : {IDC_AXIS_LIST, IDC_SERVO_ON, IDC_TARGET_POSITION}) {
                        CWnd* control = dialog.GetDlgItem(id);
                        EXPECT_EQ(control->GetSafeHwnd(), GetDlgItem(hdlg, id)) << id;
                        EXPECT_EQ(CWnd::FromHandle(control->GetSafeHwnd()), control) << id;
                      }
                      PressEscape(dialog);
                      return true;
                    }}});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "no handle outlives its window";
}

// The simulated controller's error display, as the panel calls it for a failed servo call: the
// library shows the box through user32 itself, owned by the dialog and modal to it, and the
// dialog's timers go on while it is open.
TEST_F(Win32BackendTest, ALibrarysBoxThroughTheSystemIsOwnedByTheDialogAndModalToIt) {
  HMODULE library = LoadLibraryW(L"ZerkaEcatSdk.DLL");
  ASSERT_NE(library, nullptr) << "the simulated library lies beside the test";
  using ShowError = void (*)(void* owner, const char* format, ...);
  auto show_error = reinterpret_cast<ShowError>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, "ecUtl_ShowError_A")));
  ASSERT_NE(show_error, nullptr);
  ProbeDialog dialog;
  bool returned = false;
  int ticks_when_shown = -1;
  dialog.on_stop = [&] {
    dialog.SetTimer(0, 30);
    show_error(dialog.GetSafeHwnd(), "SERVO-ON Fail! err_code = %d", -1033);
    returned = true;
  };
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         PostMessageW(Control(dialog, IDC_STOP), BM_CLICK, 0, 0);
         return true;
       }},
      {"the library's box shows, owned by the dialog, which takes no input",
       [&] {
         HWND box = FindMessageBox(NativeWindow(&dialog));
         if (box == nullptr) return false;
         ticks_when_shown = dialog.ticks;
         EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), L"SERVO-ON Fail! err_code = -1033");
         EXPECT_EQ(GetWindow(box, GW_OWNER), dialog.GetSafeHwnd());
         EXPECT_FALSE(IsWindowEnabled(NativeWindow(&dialog)));
         return true;
       }},
      {"ticks arrive while it is open; it is answered",
       [&] {
         if (dialog.ticks < ticks_when_shown + 2) return false;
         EXPECT_FALSE(returned);
         PostMessageW(GetDlgItem(FindMessageBox(NativeWindow(&dialog)), IDOK), BM_CLICK, 0, 0);
         return true;
       }},
      {"the call returns and the dialog takes input again",
       [&] {
         if (!returned) return false;
         EXPECT_TRUE(IsWindowEnabled(NativeWindow(&dialog)));
         PressEscape(dialog);
         return true;
       }},
  });
  dialog.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
  FreeLibrary(library);
}

// Counts the closing work the framework asks of the application at the session's end.
class SessionApp : public CWinApp {
 public:
  SessionApp() : CWinApp("Vexo_TestApp") {}
  int endings = 0;
  void OnSessionEnding() override { ++endings; }
};

// The system ends the session while a box of the program waits for the operator: the query is
// agreed to through the dialog procedure; the end closes the box and the dialog and runs the
// application's closing work before the message has been answered, once for both messages.
TEST_F(Win32BackendTest, TheSessionsEndClosesTheBoxAndTheDialogBeforeItIsAnswered) {
  SessionApp app;
  ProbeDialog dialog;
  int answer = 0;
  dialog.on_stop = [&] {
    answer = AfxMessageBox("Stop function fail!, ec = -700030", MB_OKCANCEL);
  };
  LRESULT agreed = -1;
  int endings_when_answered = -1;
  bool box_visible_when_answered = true;
  bool dialog_visible_when_answered = true;
  UiScript script({
      {"the dialog shows",
       [&] {
         if (!Visible(dialog)) return false;
         PostMessageW(Control(dialog, IDC_STOP), BM_CLICK, 0, 0);
         return true;
       }},
      {"the box shows; the session ends",
       [&] {
         HWND box = FindMessageBox(NativeWindow(&dialog));
         if (box == nullptr) return false;
         HWND main = NativeWindow(&dialog);
         agreed = SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
         SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
         endings_when_answered = app.endings;
         box_visible_when_answered = IsWindowVisible(box) != FALSE;
         dialog_visible_when_answered = IsWindowVisible(main) != FALSE;
         // Sent to every top-level window, the box included; the work is done once.
         SendMessageW(box, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
         SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
         return true;
       }},
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Done()) << script.Failure();
  EXPECT_EQ(agreed, TRUE);
  EXPECT_EQ(endings_when_answered, 1);
  EXPECT_FALSE(box_visible_when_answered);
  EXPECT_FALSE(dialog_visible_when_answered);
  EXPECT_EQ(answer, IDCANCEL) << "closed as by Escape";
  EXPECT_EQ(app.endings, 1);
  afx::ResetClosingEveryWindow();
}

BOOL CALLBACK CollectToolTip(HWND hwnd, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (std::wstring(name) == TOOLTIPS_CLASSW) *reinterpret_cast<HWND*>(found) = hwnd;
  return TRUE;
}

// The refresh sets a failing field's tip on every tick. The tool stays the same one, its text
// changed in place: a tool deleted and added again would take down a tip the operator is reading
// (and lose what the tool tip keeps about it, here a mark put on it once).
TEST_F(Win32BackendTest, AToolTipsTextIsChangedInPlaceTickAfterTick) {
  ProbeDialog dialog;
  constexpr LPARAM kMark = 0x5A5A;
  UiScript script(
      {{"the dialog shows", [&] {
          if (!Visible(dialog)) return false;
          CWnd* field = dialog.GetDlgItem(IDC_F_VELOCITY);
          field->SetToolTipText("F-Velocity: SDO read failed, ec = -1033");
          HWND tip = nullptr;
          EnumThreadWindows(GetCurrentThreadId(), &CollectToolTip, reinterpret_cast<LPARAM>(&tip));
          EXPECT_NE(tip, nullptr);
          if (tip == nullptr) return true;
          std::vector<wchar_t> text(1024);
          TTTOOLINFOW tool{};
          tool.cbSize = TTTOOLINFOW_V2_SIZE;
          tool.hwnd = dialog.GetSafeHwnd();
          tool.uId = reinterpret_cast<UINT_PTR>(field->GetSafeHwnd());
          tool.lpszText = text.data();
          EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
          tool.lParam = kMark;
          SendMessageW(tip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));

          for (int tick = 1; tick <= 5; ++tick) {
            field->SetToolTipText(
                ("F-Velocity: SDO read failed, ec = -" + std::to_string(1030 + tick)).c_str());
          }
          tool.lParam = 0;
          EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
          EXPECT_EQ(tool.lParam, kMark) << "the tool was deleted and added again";
          EXPECT_EQ(std::wstring(text.data()), L"F-Velocity: SDO read failed, ec = -1035");
          EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

          // An empty text takes the tool away.
          field->SetToolTipText("");
          EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
          PressEscape(dialog);
          return true;
        }}});
  dialog.DoModal();
  EXPECT_TRUE(script.Done()) << script.Failure();
}

}  // namespace
}  // namespace afx_win32_test
