#include "platform/afx/win32/win32_backend.h"

#include <windows.h>
// windows.h first: the common controls' header needs its types.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/afx/dialog.h"
#include "platform/afx/file_dialog.h"
#include "platform/afx/icon_file.h"
#include "platform/afx/program_end.h"
#include "platform/afx/side_window_placement.h"
#include "platform/afx/win32/dialog_font.h"
#include "platform/afx/win32/dialog_template_image.h"
#include "platform/afx/win32/gdi_painting.h"
#include "platform/afx/window_state.h"
#include "platform/winapi/text_encoding.h"

namespace afx::win32 {
namespace {

// What the back end keeps for one open dialog (WindowState::native of the dialog; a control's
// native is its HWND).
struct NativeDialog {
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  bool owner_disabled = false;
  HWND tool_tip = nullptr;
  std::set<HWND> tipped;             // controls that have a tool in tool_tip
  bool painted = false;              // BeginPaint ran in the current WM_PAINT
  std::exception_ptr failure;        // thrown by a handler; rethrown when the loop returns
  std::vector<UINT> menu_ids_added;  // entries of the program in the system's window menu
};

class Win32Backend;
Win32Backend* g_backend = nullptr;

bool IsDialogState(const WindowState* state) {
  return state != nullptr && state->is_dialog;
}

NativeDialog* DialogOf(const CWnd& wnd) {
  const WindowState* state = WindowAccess::State(wnd);
  return IsDialogState(state) ? static_cast<NativeDialog*>(state->native) : nullptr;
}

HWND HwndOf(const CWnd& wnd) {
  const WindowState* state = WindowAccess::State(wnd);
  if (state == nullptr || state->native == nullptr) return nullptr;
  if (state->is_dialog) return static_cast<NativeDialog*>(state->native)->hwnd;
  return static_cast<HWND>(state->native);
}

std::wstring WindowTextW(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return text;
}

std::string ComboItemText(HWND combo, int index) {
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return platform::WideToUtf8(text);
}

class Win32Backend final : public Backend {
 public:
  Win32Backend() : gui_thread_(GetCurrentThreadId()) {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    g_backend = this;
    CreateSessionWindow();
  }

  ~Win32Backend() override {
    if (session_window_ != nullptr) DestroyWindow(session_window_);
    if (g_backend == this) g_backend = nullptr;
    for (auto& [key, icon] : icons_) DestroyIcon(icon);
  }

  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  void CreateDialogWindow(CDialog& dialog) override {
    WindowState* state = WindowAccess::State(dialog);
    const DialogTemplate& tmpl = *state->dialog_template;
    TemplateImageOptions options;
    options.font_face = ChooseDialogFace(tmpl);
    const std::vector<WORD> image = BuildTemplateImage(tmpl, options);

    auto context = std::make_unique<NativeDialog>();
    context->owner = OwnerFor(dialog);
    HWND hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEW>(image.data()),
                                           context->owner, &Win32Backend::DialogProc, 0);
    if (hwnd == nullptr) {
      std::fprintf(stderr, "Dialog %u: the system could not create its window (error %lu).\n",
                   dialog.GetTemplateId(), GetLastError());
      return;
    }
    context->hwnd = hwnd;
    WindowAccess::SetSystemHandle(dialog, hwnd);
    ours_.insert(hwnd);
    state->native = context.get();
    if (dialog.IsModeless()) {
      modeless_.push_back(context.release());
    } else {
      open_dialogs_.push_back(context.release());
    }

    // The dialog manager created the controls in template order, which is their z-order.
    HWND child = GetWindow(hwnd, GW_CHILD);
    for (auto& control : state->children) {
      if (child == nullptr) break;
      WindowState* child_state = WindowAccess::State(*control);
      child_state->native = child;
      WindowAccess::SetSystemHandle(*control, child);
      ours_.insert(child);
      PrepareControl(*child_state, child);
      child = GetWindow(child, GW_HWNDNEXT);
    }
  }

  void ShowDialogWindow(CDialog& dialog) override {
    NativeDialog* context = DialogOf(dialog);
    if (context == nullptr) return;
    SyncSystemMenu(dialog);
    if (dialog.IsModeless()) {
      PlaceBesideOwner(*context);
    } else {
      CentreOnOwner(*context);
    }
    ShowWindow(context->hwnd, SW_SHOWNORMAL);
    UpdateWindow(context->hwnd);
  }

  void RunModalLoop(CDialog& dialog) override {
    NativeDialog* context = DialogOf(dialog);
    if (context == nullptr || dialog.IsModalEnded()) return;
    if (context->owner != nullptr && IsWindowEnabled(context->owner)) {
      EnableWindow(context->owner, FALSE);
      context->owner_disabled = true;
    }
    MSG msg;
    while (!dialog.IsModalEnded() && context->failure == nullptr) {
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) {
        // A quit request ends this loop and stays queued for the loops around it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (got == -1) break;
      if (ModelessDialogMessage(msg)) continue;
      if (!IsDialogMessageW(context->hwnd, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    ReleaseOwner(*context);
    if (context->failure != nullptr) {
      std::exception_ptr failure = context->failure;
      context->failure = nullptr;
      std::rethrow_exception(failure);
    }
  }

  void EndModalLoop(CDialog& dialog) override {
    NativeDialog* context = DialogOf(dialog);
    if (context == nullptr) return;
    // The loop looks at the dialog's end after each message; this one wakes it.
    PostMessageW(context->hwnd, WM_NULL, 0, 0);
    // Ended from outside (the session's end): the system may end the process before the loop
    // gets back, so the window leaves the screen now.
    if (ClosingEveryWindow()) ShowWindow(context->hwnd, SW_HIDE);
  }

  void DestroyDialogWindow(CDialog& dialog) override {
    WindowState* state = WindowAccess::State(dialog);
    NativeDialog* context = DialogOf(dialog);
    if (context == nullptr) return;
    ReleaseOwner(*context);
    for (auto& child : state->children) {
      WindowState* child_state = WindowAccess::State(*child);
      ours_.erase(static_cast<HWND>(child_state->native));
      child_state->native = nullptr;
    }
    ours_.erase(context->hwnd);
    state->native = nullptr;
    std::erase(open_dialogs_, context);
    std::erase(modeless_, context);
    DestroyWindow(context->hwnd);  // its timers and its tool tip window go with it
    delete context;
  }

  void WindowChanged(CWnd& wnd, Change what) override {
    const WindowState* state = WindowAccess::State(wnd);
    HWND hwnd = HwndOf(wnd);
    if (state == nullptr || hwnd == nullptr) return;
    ++applying_;
    switch (what) {
      case Change::kText:
        if (state->kind == ControlKind::kEdit && (state->style & ES_MULTILINE) != 0) {
          ShowLines(hwnd, platform::Utf8ToWide(state->text));
        } else if (state->kind != ControlKind::kIcon || state->is_dialog) {
          SetWindowTextW(hwnd, platform::Utf8ToWide(state->text).c_str());
        }
        break;
      case Change::kCheck:
        SendMessageW(hwnd, BM_SETCHECK, state->check, 0);
        break;
      case Change::kItems:
        ShowItems(*state, hwnd);
        break;
      case Change::kSelection:
        ShowSelection(*state, hwnd);
        break;
      case Change::kIcon:
        SendMessageW(hwnd, WM_SETICON, ICON_BIG,
                     reinterpret_cast<LPARAM>(NativeIcon(state->big_icon, SM_CXICON)));
        SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(NativeIcon(state->small_icon, SM_CXSMICON)));
        break;
      case Change::kToolTip:
        ShowToolTip(*state, hwnd);
        break;
      case Change::kAccessibleName:
        break;  // assistive technology reads the system's controls and their labels itself
      case Change::kRepaint:
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
      case Change::kEnable:
        ::EnableWindow(hwnd, state->enabled ? TRUE : FALSE);
        break;
    }
    --applying_;
  }

  bool ReadText(const CWnd& wnd, std::string& text) const override {
    HWND hwnd = HwndOf(wnd);
    if (hwnd == nullptr) return false;
    text =
        platform::WideToUtf8(WindowTextW(hwnd));  // a combo box answers with its edit part's text
    return true;
  }

  bool ReadSelection(const CWnd& combo, int& index) const override {
    HWND hwnd = HwndOf(combo);
    if (hwnd == nullptr) return false;
    index = static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
    return true;
  }

  void FocusChanged(CWnd& control) override {
    HWND hwnd = HwndOf(control);
    if (hwnd == nullptr) return;
    SetFocus(hwnd);
    const WindowState* state = WindowAccess::State(control);
    if (state->kind == ControlKind::kEdit) SendMessageW(hwnd, EM_SETSEL, 0, -1);
  }

  void TimerStarted(CWnd& wnd, UINT_PTR id, UINT elapse_ms) override {
    if (HWND hwnd = HwndOf(wnd)) ::SetTimer(hwnd, id, elapse_ms, &Win32Backend::TimerProc);
  }

  void TimerStopped(CWnd& wnd, UINT_PTR id) override {
    if (HWND hwnd = HwndOf(wnd)) ::KillTimer(hwnd, id);
  }

  int ShowMessageBox(const platform::MessageBoxRequest& request) override {
    HWND owner = nullptr;
    if (GetCurrentThreadId() == gui_thread_) {
      // The program's handles are the system's: any live window may own the box.
      if (request.owner != nullptr && IsWindow(request.owner)) owner = request.owner;
      if (owner == nullptr && !open_dialogs_.empty()) owner = open_dialogs_.back()->hwnd;
      if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
    }
    return MessageBoxW(owner, platform::Utf8ToWide(request.text).c_str(),
                       platform::Utf8ToWide(request.caption).c_str(), request.type);
  }

  void CloseMessageBoxes() override {
    // The thread's message boxes are the system's dialogs that are not the program's own: its
    // boxes and a library's alike. The system lists the thread's windows from the top down, so
    // the innermost box goes first.
    BoxSearch search{&ours_, {}};
    EnumThreadWindows(GetCurrentThreadId(), &Win32Backend::CollectBox,
                      reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.boxes) {
      EndDialog(box, ClosedAnswerOf(box));
      ShowWindow(box, SW_HIDE);  // gone from the screen now, not when its loop is back
    }
  }

  CRect ClientRect(const CWnd& wnd) const override {
    RECT rect{};
    if (HWND hwnd = HwndOf(wnd)) ::GetClientRect(hwnd, &rect);
    return CRect(rect);
  }

  BOOL IsIconic(const CWnd& wnd) const override {
    HWND hwnd = HwndOf(wnd);
    return hwnd != nullptr && ::IsIconic(hwnd) ? TRUE : FALSE;
  }

  HDC BeginPaint(CWnd& wnd) override {
    HWND hwnd = HwndOf(wnd);
    if (hwnd == nullptr) return nullptr;
    // Outside WM_PAINT the update region is empty and so is the context's clipping: nothing
    // drawn shows, as on the system.
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(hwnd, &paint);
    if (dc == nullptr) return nullptr;
    if (NativeDialog* context = DialogOf(wnd)) context->painted = true;
    // The drawing goes into a bitmap of the part to update, which EndPaint copies onto the window
    // at once: a window painted many times a second shows each frame whole, never its cleared
    // background first. The bitmap starts as a copy of the window there (its erased background),
    // so what the paint leaves alone stays as it was.
    Painting painting{hwnd, paint, dc, nullptr, nullptr, nullptr};
    const RECT& part = paint.rcPaint;
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    HDC memory = width > 0 && height > 0 ? CreateCompatibleDC(dc) : nullptr;
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (bitmap == nullptr) {
      if (memory != nullptr) DeleteDC(memory);
      paints_[dc] = painting;
      return dc;
    }
    painting.memory = memory;
    painting.bitmap = bitmap;
    painting.previous_bitmap = static_cast<HBITMAP>(SelectObject(memory, bitmap));
    SetViewportOrgEx(memory, -part.left, -part.top, nullptr);
    BitBlt(memory, part.left, part.top, width, height, dc, part.left, part.top, SRCCOPY);
    paints_[memory] = painting;
    return memory;
  }

  void EndPaint(CWnd& /*wnd*/, HDC dc) override {
    auto it = paints_.find(dc);
    if (it == paints_.end()) return;
    Painting& painting = it->second;
    if (painting.memory != nullptr) {
      const RECT& part = painting.paint.rcPaint;
      SetViewportOrgEx(painting.memory, 0, 0, nullptr);
      BitBlt(painting.window_dc, part.left, part.top, part.right - part.left,
             part.bottom - part.top, painting.memory, 0, 0, SRCCOPY);
      SelectObject(painting.memory, painting.previous_bitmap);
      DeleteObject(painting.bitmap);
      DeleteDC(painting.memory);
    }
    ::EndPaint(painting.hwnd, &painting.paint);
    paints_.erase(it);
  }

  BOOL DrawIcon(HDC dc, int x, int y, HICON icon) override {
    HICON native = NativeIcon(icon, SM_CXICON);
    return native != nullptr ? ::DrawIcon(dc, x, y, native) : FALSE;
  }

  void Draw(HDC dc, const DrawOp& op) override {
    auto it = paints_.find(dc);
    HWND font_window = it != paints_.end() ? it->second.hwnd : image_font_window_;
    gdi_.Paint(dc, op, DialogFont(font_window));
  }

  CSize TextExtent(const CWnd* font_window, const std::string& text) const override {
    HWND hwnd = font_window != nullptr ? HwndOf(*font_window) : nullptr;
    return MeasureText(hwnd, DialogFont(hwnd), text);
  }

  bool PaintToPng(CWnd* font_window, int width, int height, const std::function<void(HDC)>& paint,
                  const std::string& path, std::string& error) override {
    HWND previous = image_font_window_;
    image_font_window_ = font_window != nullptr ? HwndOf(*font_window) : nullptr;
    const bool written = PaintImageToPng(width, height, paint, path, error);
    image_font_window_ = previous;
    return written;
  }

  CRect MapDialogRect(const CDialog& dialog, const CRect& dialog_units) const override {
    HWND hwnd = HwndOf(dialog);
    RECT rect = dialog_units;
    if (hwnd == nullptr || !::MapDialogRect(hwnd, &rect)) {
      return Backend::MapDialogRect(dialog, dialog_units);
    }
    return CRect(rect);
  }

  bool AskSaveFileName(const SaveFileRequest& request, std::string& path) override {
    // The filter's '|' separators become the system's NULs, with two at the end.
    std::wstring filter = platform::Utf8ToWide(request.filter);
    for (wchar_t& c : filter) {
      if (c == L'|') c = L'\0';
    }
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    std::wstring file = platform::Utf8ToWide(request.file_name);
    file.resize(std::max<size_t>(file.size() + 1, 1024), L'\0');
    const std::wstring extension = platform::Utf8ToWide(request.default_extension);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = request.owner != nullptr && IsWindow(request.owner)
                           ? GetAncestor(request.owner, GA_ROOT)
                           : nullptr;
    dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The program's current directory stays as it was.
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                   (request.overwrite_prompt ? OFN_OVERWRITEPROMPT : 0);
    if (!GetSaveFileNameW(&dialog)) return false;
    path = platform::WideToUtf8(file.c_str());
    return true;
  }

  void ShowWindowCommand(CWnd& wnd, int command) override {
    if (HWND hwnd = HwndOf(wnd)) ::ShowWindow(hwnd, command);
  }

  void BringToFront(CWnd& wnd) override {
    HWND hwnd = HwndOf(wnd);
    if (hwnd == nullptr) return;
    hwnd = GetAncestor(hwnd, GA_ROOT);
    if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
    ::ShowWindow(hwnd, SW_SHOW);
    ::BringWindowToTop(hwnd);
    ::SetForegroundWindow(hwnd);
    ::SetActiveWindow(hwnd);
  }

  bool UsesSystemHandles() const override { return true; }

  CWnd* FrameworkWindowOf(HWND native) const {
    return ours_.contains(native) ? CWnd::FromHandle(native) : nullptr;
  }

 private:
  // The owner of a new dialog: its parent's window, else the innermost open dialog, as a modal
  // dialog of the class library is owned by the window that is active.
  HWND OwnerFor(const CDialog& dialog) const {
    if (CWnd* parent = dialog.GetOwnerWindow()) {
      if (HWND hwnd = HwndOf(*parent)) return GetAncestor(hwnd, GA_ROOT);
    }
    return open_dialogs_.empty() ? nullptr : open_dialogs_.back()->hwnd;
  }

  struct BoxSearch {
    const std::set<HWND>* ours;
    std::vector<HWND> boxes;
  };

  // Windows announces the session's end to the top-level windows. Before the first dialog exists
  // (the bring-up may show a box, perhaps the SDK library's own) the program has one anyway: this
  // hidden window, there for the back end's life. It agrees to the end, and when the session
  // ends, the program ends before the message is answered (afx::EndSession, which does its work
  // once however many windows hear of it).
  void CreateSessionWindow() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &Win32Backend::SessionWindowProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kSessionWindowClass;
    // A second back end in the same process finds the class registered already.
    RegisterClassW(&window_class);
    session_window_ = CreateWindowExW(0, kSessionWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  static LRESULT CALLBACK SessionWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_QUERYENDSESSION:
        return TRUE;
      case WM_ENDSESSION:
        if (wparam != FALSE && g_backend != nullptr) {
          g_backend->Guarded(nullptr, [] { afx::EndSession(); });
        }
        return 0;
      default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  }

  // On i686 a lambda does not convert to the system's callback convention; a function does.
  static BOOL CALLBACK CollectBox(HWND hwnd, LPARAM context) {
    auto* search = reinterpret_cast<BoxSearch*>(context);
    wchar_t kind[16] = {};
    GetClassNameW(hwnd, kind, 16);
    if (!search->ours->contains(hwnd) && std::wstring(kind) == L"#32770" && IsWindowVisible(hwnd)) {
      search->boxes.push_back(hwnd);
    }
    return TRUE;
  }

  // What the box's own buttons offer for its leaving (afx::ClosedBoxAnswer, read from the box).
  static int ClosedAnswerOf(HWND box) {
    for (int answer : {IDCANCEL, IDNO, IDABORT}) {
      if (GetDlgItem(box, answer) != nullptr) return answer;
    }
    return IDOK;
  }

  // A key for a modeless dialog (or one of its controls) is its dialog manager's: Tab, Enter on
  // its buttons, Escape to close it, whichever modal loop is running.
  bool ModelessDialogMessage(MSG& msg) {
    if (msg.hwnd == nullptr) return false;
    std::vector<HWND> windows;
    for (const NativeDialog* open : modeless_) windows.push_back(open->hwnd);
    for (HWND window : windows) {
      if (window == msg.hwnd || IsChild(window, msg.hwnd)) {
        return IsDialogMessageW(window, &msg) != FALSE;
      }
    }
    return false;
  }

  // The font a window's dialog draws its texts in; null for the system's.
  static HFONT DialogFont(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    return reinterpret_cast<HFONT>(SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_GETFONT, 0, 0));
  }

  // A multi-line edit's new text keeps its view: at the end where it was at the end (a history
  // that grows), else at the first line shown; the system's edit goes back to the top.
  static void ShowLines(HWND edit, const std::wstring& text) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_ALL;
    const bool scrolls = GetScrollInfo(edit, SB_VERT, &bar) != FALSE && bar.nMax >= bar.nMin &&
                         static_cast<int>(bar.nPage) <= bar.nMax - bar.nMin;
    const bool at_end = !scrolls || bar.nPos >= bar.nMax - static_cast<int>(bar.nPage) + 1;
    const LRESULT first_line = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    SetWindowTextW(edit, text.c_str());
    if (at_end) {
      SendMessageW(edit, WM_VSCROLL, SB_BOTTOM, 0);
    } else {
      SendMessageW(edit, EM_LINESCROLL, 0, first_line);
    }
  }

  static void PlaceBesideOwner(const NativeDialog& context) {
    if (context.owner == nullptr || !IsWindowVisible(context.owner)) {
      CentreOnOwner(context);
      return;
    }
    RECT owner{};
    GetWindowRect(context.owner, &owner);
    RECT own{};
    GetWindowRect(context.hwnd, &own);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // The owner moves aside where the work area holds both side by side.
    const SideBySide placed =
        afx::PlaceBesideOwner(CRect(owner.left, owner.top, owner.right, owner.bottom),
                              CSize(own.right - own.left, own.bottom - own.top),
                              CRect(area.left, area.top, area.right, area.bottom));
    if (placed.owner.left != owner.left || placed.owner.top != owner.top) {
      SetWindowPos(context.owner, nullptr, placed.owner.left, placed.owner.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(context.hwnd, nullptr, placed.side.left, placed.side.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  static void ReleaseOwner(NativeDialog& context) {
    if (!context.owner_disabled) return;
    context.owner_disabled = false;
    // Enabled again before this dialog goes, so the activation returns to it.
    EnableWindow(context.owner, TRUE);
  }

  static void CentreOnOwner(const NativeDialog& context) {
    RECT area{};
    if (context.owner != nullptr && IsWindowVisible(context.owner)) {
      GetWindowRect(context.owner, &area);
    } else {
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT own{};
    GetWindowRect(context.hwnd, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int x = std::max<int>(area.left, area.left + (area.right - area.left - width) / 2);
    const int y = std::max<int>(area.top, area.top + (area.bottom - area.top - height) / 2);
    SetWindowPos(context.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void PrepareControl(const WindowState& state, HWND hwnd) {
    if (state.kind == ControlKind::kIcon) {
      const WindowState* dialog = WindowAccess::State(*state.parent);
      const ControlTemplate& control =
          dialog->dialog_template->controls[static_cast<size_t>(state.template_index)];
      HICON icon = NativeIcon(IconHandle(IconIdOf(control)), SM_CXICON);
      if (icon != nullptr) SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    } else if (state.kind == ControlKind::kComboBox) {
      SetWindowSubclass(hwnd, &Win32Backend::ComboWheelFilter, 0, 0);
      COMBOBOXINFO info{};
      info.cbSize = sizeof(info);
      if (GetComboBoxInfo(hwnd, &info) && info.hwndItem != nullptr) {
        SetWindowSubclass(info.hwndItem, &Win32Backend::ComboWheelFilter, 0, 0);
      }
      ShowItems(state, hwnd);
    }
  }

  void ShowItems(const WindowState& state, HWND combo) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // In the framework's order: it has already sorted a sorted list, and inserting by position
    // keeps that order where adding would sort a second time.
    WPARAM index = 0;
    for (const std::string& item : state.items) {
      SendMessageW(combo, CB_INSERTSTRING, index++,
                   reinterpret_cast<LPARAM>(platform::Utf8ToWide(item).c_str()));
    }
    ShowSelection(state, combo);
  }

  static void ShowSelection(const WindowState& state, HWND combo) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(state.cur_sel), 0);
    if (state.cur_sel == CB_ERR) SetWindowTextW(combo, platform::Utf8ToWide(state.text).c_str());
  }

  void ShowToolTip(const WindowState& state, HWND control) {
    NativeDialog* context = state.parent != nullptr ? DialogOf(*state.parent) : nullptr;
    if (context == nullptr) return;
    if (context->tool_tip == nullptr) {
      context->tool_tip = CreateWindowExW(
          0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
          CW_USEDEFAULT, CW_USEDEFAULT, context->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
      if (context->tool_tip == nullptr) return;
    }
    std::wstring text = platform::Utf8ToWide(state.tool_tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = context->hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    const bool has_tool = context->tipped.contains(control);
    if (text.empty()) {
      if (has_tool)
        SendMessageW(context->tool_tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      context->tipped.erase(control);
    } else if (has_tool) {
      // In place: a tool deleted and added again would hide a tip the operator is reading, and
      // the refresh sets the same text every tick.
      SendMessageW(context->tool_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (SendMessageW(context->tool_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
      context->tipped.insert(control);
    }
  }

  // The system's window menu holds its own entries; the program's appended ones are mirrored
  // into it after them, each time it opens (the program may have changed its menu).
  void SyncSystemMenu(CDialog& dialog) {
    NativeDialog* context = DialogOf(dialog);
    WindowState* state = WindowAccess::State(dialog);
    if (context == nullptr || !state->system_menu) return;
    HMENU menu = ::GetSystemMenu(context->hwnd, FALSE);
    if (menu == nullptr) return;
    if (!context->menu_ids_added.empty()) {
      ::GetSystemMenu(context->hwnd, TRUE);  // back to the system's entries
      menu = ::GetSystemMenu(context->hwnd, FALSE);
      context->menu_ids_added.clear();
    }
    for (const CMenu::Item& item : state->system_menu->Items()) {
      const UINT id = static_cast<UINT>(item.id);
      if ((item.flags & MF_SEPARATOR) == 0 && GetMenuState(menu, id, MF_BYCOMMAND) != 0xFFFFFFFFu) {
        continue;  // an entry of the system's own (Close)
      }
      if ((item.flags & MF_SEPARATOR) != 0) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        AppendMenuW(menu, item.flags, id, platform::Utf8ToWide(item.text).c_str());
      }
      context->menu_ids_added.push_back(id);
    }
  }

  HICON NativeIcon(HICON icon, int metric) {
    const IconResource* resource = IconFromHandle(icon);
    if (resource == nullptr) return nullptr;
    const int size = GetSystemMetrics(metric);
    const auto key = std::make_pair(resource->id, size);
    if (auto it = icons_.find(key); it != icons_.end()) return it->second;
    // The executable's own icon resource where it has one (all its sizes), else the image data.
    HICON native =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource->id),
                                      IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (native == nullptr) {
      const std::span<const unsigned char> image = IconImageForSize(resource->image, size, false);
      if (!image.empty()) {
        native = CreateIconFromResourceEx(const_cast<BYTE*>(image.data()),
                                          static_cast<DWORD>(image.size()), TRUE, 0x00030000, size,
                                          size, LR_DEFAULTCOLOR);
      }
    }
    if (native != nullptr) icons_[key] = native;
    return native;
  }

  // A handler's exception must not unwind through the system's frames: it is kept and thrown
  // again by the modal loop, which ends.
  template <typename Action>
  void Guarded(HWND dialog_hwnd, Action&& action) {
    try {
      action();
    } catch (...) {
      NativeDialog* context = nullptr;
      for (NativeDialog* open : open_dialogs_) {
        if (open->hwnd == dialog_hwnd) context = open;
      }
      if (context == nullptr && !open_dialogs_.empty()) context = open_dialogs_.back();
      if (context != nullptr && context->failure == nullptr) {
        context->failure = std::current_exception();
        PostMessageW(context->hwnd, WM_NULL, 0, 0);
      }
    }
  }

  void OnCommand(HWND hdlg, CDialog& dialog, WPARAM wparam, LPARAM lparam) {
    HWND from = reinterpret_cast<HWND>(lparam);
    CWnd* control = from != nullptr ? FrameworkWindowOf(from) : nullptr;
    if (control == nullptr) {
      // Menus, accelerators and the dialog keys (Escape: IDCANCEL; Enter: IDOK or the default
      // button's id) arrive without a control of ours.
      Guarded(hdlg, [&] { WindowAccess::Send(dialog, WM_COMMAND, wparam, 0); });
      return;
    }
    WindowState* state = WindowAccess::State(*control);
    const UINT code = HIWORD(wparam);
    Guarded(hdlg, [&] { ForwardNotification(*control, *state, from, code); });
  }

  void ForwardNotification(CWnd& control, WindowState& state, HWND from, UINT code) {
    switch (state.kind) {
      case ControlKind::kCheckBox:
        if (code == BN_CLICKED) {
          // The system has ticked the box already; the framework toggles its own state.
          const UINT now = static_cast<UINT>(SendMessageW(from, BM_GETCHECK, 0, 0));
          if ((state.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
            state.check = now == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
          }
          WindowAccess::OperatorClicked(control);
          return;
        }
        break;
      case ControlKind::kPushButton:
      case ControlKind::kDefPushButton:
        if (code == BN_CLICKED) {
          WindowAccess::OperatorClicked(control);
          return;
        }
        break;
      case ControlKind::kEdit:
        if (code == EN_CHANGE) {
          if (applying_ == 0)
            WindowAccess::OperatorTyped(control, platform::WideToUtf8(WindowTextW(from)));
          return;
        }
        break;
      case ControlKind::kComboBox:
        if (code == CBN_SELCHANGE || code == CBN_SELENDOK) {
          // The list's choice; the edit part shows the item's text only after this.
          const int selected = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
          state.cur_sel = selected;
          if (selected != CB_ERR) state.text = ComboItemText(from, selected);
        } else if (code == CBN_EDITCHANGE) {
          if (applying_ != 0) return;
          // Typing leaves no item chosen. The system's combo box clears the list's selection
          // itself; where one does not (Wine), the list is told so, which keeps the typed text.
          if (SendMessageW(from, CB_GETCURSEL, 0, 0) != CB_ERR) {
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            if (GetComboBoxInfo(from, &info)) SendMessageW(info.hwndList, LB_SETCURSEL, -1, 0);
          }
          state.text = platform::WideToUtf8(WindowTextW(from));
          state.cur_sel = static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0));
        } else if (applying_ != 0) {
          return;
        }
        break;
      default:
        break;
    }
    if (applying_ == 0 || code == CBN_SELCHANGE || code == CBN_SELENDOK) {
      WindowAccess::SendCommandNotification(control, code);
    }
  }

  static INT_PTR CALLBACK DialogProc(HWND hdlg, UINT message, WPARAM wparam, LPARAM lparam) {
    Win32Backend* self = g_backend;
    CWnd* wnd = self != nullptr ? self->FrameworkWindowOf(hdlg) : nullptr;
    auto* dialog = dynamic_cast<CDialog*>(wnd);
    if (dialog == nullptr) return FALSE;  // creation messages, before the dialog is known
    switch (message) {
      case WM_COMMAND:
        self->OnCommand(hdlg, *dialog, wparam, lparam);
        return TRUE;
      case WM_SYSCOMMAND: {
        self->Guarded(hdlg, [&] { WindowAccess::Send(*dialog, WM_SYSCOMMAND, wparam, lparam); });
        // Moving, sizing and minimising are the system's; the program has had its look.
        const UINT command = static_cast<UINT>(wparam) & 0xFFF0;
        return command >= SC_SIZE && command != SC_CLOSE ? FALSE : TRUE;
      }
      case WM_CLOSE:
        self->Guarded(hdlg, [&] { WindowAccess::Send(*dialog, WM_CLOSE, 0, 0); });
        return TRUE;
      case WM_QUERYENDSESSION: {
        LRESULT agreed = TRUE;
        self->Guarded(hdlg, [&] {
          agreed = WindowAccess::Send(*dialog, WM_QUERYENDSESSION, wparam, lparam);
        });
        SetWindowLongPtrW(hdlg, DWLP_MSGRESULT, agreed);
        return TRUE;
      }
      case WM_ENDSESSION:
        // Everything the program does at the session's end is done before this returns: the
        // system may end the process right after.
        self->Guarded(hdlg, [&] { WindowAccess::Send(*dialog, WM_ENDSESSION, wparam, lparam); });
        SetWindowLongPtrW(hdlg, DWLP_MSGRESULT, 0);
        return TRUE;
      case WM_INITMENU:
        if (reinterpret_cast<HMENU>(wparam) == ::GetSystemMenu(hdlg, FALSE)) {
          self->SyncSystemMenu(*dialog);
        }
        return FALSE;
      case WM_PAINT: {
        NativeDialog* context = DialogOf(*dialog);
        context->painted = false;
        self->Guarded(hdlg, [&] { WindowAccess::Send(*dialog, WM_PAINT, 0, 0); });
        // Where the program did not paint, the system paints the dialog's background.
        return context->painted ? TRUE : FALSE;
      }
      case WM_QUERYDRAGICON: {
        LRESULT icon = 0;
        self->Guarded(hdlg, [&] { icon = WindowAccess::Send(*dialog, WM_QUERYDRAGICON, 0, 0); });
        return reinterpret_cast<INT_PTR>(
            self->NativeIcon(reinterpret_cast<HICON>(icon), SM_CXICON));
      }
      default:
        return FALSE;
    }
  }

  static void CALLBACK TimerProc(HWND hwnd, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    Win32Backend* self = g_backend;
    CWnd* wnd = self != nullptr ? self->FrameworkWindowOf(hwnd) : nullptr;
    if (wnd == nullptr) {
      ::KillTimer(hwnd, id);
      return;
    }
    HWND dialog = GetAncestor(hwnd, GA_ROOT);
    self->Guarded(dialog, [&] {
      if (WindowAccess::MarkPending(*wnd, id)) WindowAccess::Dispatch(*wnd, id);
    });
  }

  // A wheel turned over a combo box (or its edit part) would step its selection and notify the
  // program as if the operator had chosen, focused or not, open or not: it is swallowed, as the
  // Qt back end does. A choice takes a click or the arrow keys.
  static LRESULT CALLBACK ComboWheelFilter(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                           UINT_PTR /*id*/, DWORD_PTR /*combo*/) {
    if (message == WM_MOUSEWHEEL) return 0;
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(hwnd, &Win32Backend::ComboWheelFilter, 0);
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
  }

  const DWORD gui_thread_;
  std::vector<NativeDialog*> open_dialogs_;  // innermost last
  std::vector<NativeDialog*> modeless_;      // oldest first
  GdiPainter gdi_;
  HWND image_font_window_ = nullptr;  // inside PaintToPng
  std::set<HWND> ours_;  // the program's live windows (their handles are the framework's too)
  // A paint cycle: the window's context from BeginPaint and, where one could be made, the memory
  // context and bitmap drawn into (the key of paints_), copied onto the window at EndPaint.
  struct Painting {
    HWND hwnd;
    PAINTSTRUCT paint;
    HDC window_dc;
    HDC memory;
    HBITMAP bitmap;
    HBITMAP previous_bitmap;
  };
  std::map<HDC, Painting> paints_;
  std::map<std::pair<UINT, int>, HICON> icons_;
  int applying_ = 0;  // > 0 while the framework's changes are written into the controls
  static constexpr wchar_t kSessionWindowClass[] = L"VexoSessionWindow";
  HWND session_window_ = nullptr;  // hears the session's end before any dialog exists
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() {
  return std::make_unique<Win32Backend>();
}

HWND NativeWindow(const CWnd* wnd) {
  return wnd != nullptr ? HwndOf(*wnd) : nullptr;
}

CWnd* FrameworkWindow(HWND native) {
  return g_backend != nullptr ? g_backend->FrameworkWindowOf(native) : nullptr;
}

}  // namespace afx::win32
