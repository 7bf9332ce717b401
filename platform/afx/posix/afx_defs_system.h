// The window system's types, messages and style bits that the dialog code is written with, defined
// here with the values Windows gives them.
#pragma once

#include <cstdint>

#include "platform/winapi/win_types.h"

using INT_PTR = intptr_t;
using LPCTSTR = const char*;
using LPTSTR = char*;
using LPSTR = char*;
using TCHAR = char;

// The width is right - left and the height bottom - top, so right and bottom lie just past the
// last pixel.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
  LONG x;
  LONG y;
};

// A timer procedure: window, WM_TIMER, timer id, the time of the tick (timeGetTime).
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// The caller must set dwSize to sizeof(INITCOMMONCONTROLSEX) first, or InitCommonControlsEx
// returns FALSE. dwICC is not looked at.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

// Common controls need no registration here; accepted for the shape of start-up.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Window messages.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
// The handler's return value is the answer: ON_WM_QUERYENDSESSION passes it on, where most other
// entries return 0.
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
// wParam tells whether the session really ends; ON_WM_ENDSESSION hands it to OnEndSession as a
// BOOL.
inline constexpr UINT WM_ENDSESSION = 0x0016;
// WM_QUERYENDSESSION's and WM_ENDSESSION's lParam: why the session ends.
inline constexpr LPARAM ENDSESSION_CLOSEAPP = 0x00000001;
// The literal is unsigned, so a 64-bit LPARAM gets bit 31 alone, with no sign extension. Test it
// with &, as other reasons can be set beside it.
inline constexpr LPARAM ENDSESSION_LOGOFF = static_cast<LPARAM>(0x80000000u);
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_INITDIALOG = 0x0110;
// wParam carries the id in its low word and the notification code in its high word, as MAKEWPARAM
// packs them.
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;

// System commands (WM_SYSCOMMAND); the low four bits are the system's own.
inline constexpr UINT SC_SIZE = 0xF000;
// Mask wParam with 0xFFF0 before comparing: 0xF012 & 0xFFF0 is 0xF010.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_RESTORE = 0xF120;

// Notification codes carried in the high word of WM_COMMAND's wParam.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT CBN_EDITCHANGE = 5;
inline constexpr UINT CBN_SELENDOK = 9;
inline constexpr UINT EN_CHANGE = 0x0300;

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
// MF_STRING is 0 and cannot be tested with &, so CMenu takes an entry as text when this bit is
// absent.
inline constexpr UINT MF_SEPARATOR = 0x0800;

// System metrics.
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
// Gives 32 for the large icon sizes and 16 for the small ones. Any other index gives 0, so a new
// metric needs its own case.
int GetSystemMetrics(int index);

// Buttons and combo boxes.
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
// Negative because 0 is a valid index, that of the first entry.
inline constexpr int CB_ERR = -1;

// More message box types and results than the program itself uses.
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
// The box types are numbers in the low four bits and not flags: 3 is a type of its own, not 1 and
// 2 combined.
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;

// Window styles.
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
// This is WS_BORDER | WS_DLGFRAME, so a caption is present only when (style & WS_CAPTION) ==
// WS_CAPTION; a plain & is also true for a mere border.
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. Which one is meant depends
// on whether the style belongs to a top-level window or to a control.
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Belongs to the extended style word; in the ordinary one the same bit is WS_THICKFRAME.
inline constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// Dialog styles.
inline constexpr uint32_t DS_SETFONT = 0x0040;
inline constexpr uint32_t DS_MODALFRAME = 0x0080;
inline constexpr uint32_t DS_FIXEDSYS = 0x0008;
// Two bits, 0x0048: compare the masked value with the whole constant, since DS_SETFONT alone also
// gives a nonzero &.
inline constexpr uint32_t DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// Static styles.
inline constexpr uint32_t SS_LEFT = 0x0000;
inline constexpr uint32_t SS_CENTER = 0x0001;
inline constexpr uint32_t SS_RIGHT = 0x0002;
inline constexpr uint32_t SS_ICON = 0x0003;
// Static types are numbers, so mask before comparing: 0x0103 & 0x001F is 3, SS_ICON, though the
// bits of SS_CENTER and SS_RIGHT are both set.
inline constexpr uint32_t SS_TYPEMASK = 0x001F;
inline constexpr uint32_t SS_NOPREFIX = 0x0080;
inline constexpr uint32_t SS_NOTIFY = 0x0100;
inline constexpr uint32_t SS_CENTERIMAGE = 0x0200;

// Edit styles.
inline constexpr uint32_t ES_LEFT = 0x0000;
inline constexpr uint32_t ES_MULTILINE = 0x0004;
// The low 16 bits mean something different for each control class: 0x0080 in a static is
// SS_NOPREFIX.
inline constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr uint32_t ES_READONLY = 0x0800;

// Button styles.
inline constexpr uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr uint32_t BS_CHECKBOX = 0x0002;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
inline constexpr uint32_t BS_GROUPBOX = 0x0007;
// Needed for the same reason as SS_TYPEMASK: 0x2003 is a BS_AUTOCHECKBOX with BS_MULTILINE.
inline constexpr uint32_t BS_TYPEMASK = 0x000F;
inline constexpr uint32_t BS_MULTILINE = 0x2000;

// Combo box styles.
inline constexpr uint32_t CBS_SIMPLE = 0x0001;
inline constexpr uint32_t CBS_DROPDOWN = 0x0002;
// Holds the bits of both other kinds, so compare style & 0x0003 as a number.
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
inline constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
inline constexpr uint32_t CBS_SORT = 0x0100;

// Showing windows.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_RESTORE = 9;

// Colours (0x00BBGGRR) and the drawing objects' styles.
using COLORREF = DWORD;
// Each part is cut to eight bits, so 256 becomes 0. RGB(255, 128, 0) is 0x000080FF: red is lowest,
// the reverse of the 0xAARRGGBB words in IconPixels, so the two cannot be exchanged without
// swapping red and blue.
constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
  return static_cast<COLORREF>((r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
  return static_cast<BYTE>(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
  return static_cast<BYTE>((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
  return static_cast<BYTE>((c >> 16) & 0xFF);
}
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// The brush constants are stock object numbers, not handles.
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_BRUSH = 0;

struct SIZE {
  LONG cx;
  LONG cy;
};

constexpr WORD LOWORD(uintptr_t value) {
  return static_cast<WORD>(value & 0xFFFF);
}
// Takes bits 16 to 31; anything higher in a 64-bit value is dropped.
constexpr WORD HIWORD(uintptr_t value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}
// LOWORD and HIWORD undo this: id 1001 with EN_CHANGE packs to 0x030003E9. Parts above 0xFFFF lose
// their upper bits.
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
