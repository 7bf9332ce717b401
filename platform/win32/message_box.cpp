#include "platform/win32/message_box.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {

std::mutex g_mutex;
MessageBoxPresenter g_presenter;

}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard lock(g_mutex);
  return std::exchange(g_presenter, std::move(presenter));
}

int PresentOnStandardError(const MessageBoxRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
  std::fflush(stderr);
  return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

}  // namespace platform

#ifndef _WIN32
extern "C" __attribute__((visibility("default"))) int MessageBoxA(HWND owner, const char* text,
                                                                  const char* caption, UINT type) {
  platform::MessageBoxRequest request{owner, text != nullptr ? text : "",
                                      caption != nullptr ? caption : "Error", type};
  platform::MessageBoxPresenter presenter;
  {
    std::lock_guard lock(platform::g_mutex);
    presenter = platform::g_presenter;
  }
  return presenter ? presenter(request) : platform::PresentOnStandardError(request);
}
#endif

#ifdef _WIN32
// On Windows every call of MessageBoxA in the program is a call through its import slot. The
// program defines that slot itself, pointing at the function below, so the linker takes it in place
// of the system library's, and every box of the program (the SDK binding's included) reaches the
// presenter: the GUI back end shows it, a test answers it. Without a presenter the system shows
// it; the program's texts are UTF-8, so they go to the system's wide call.
namespace {

std::wstring WideFromUtf8(const char* text) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count > 0 ? count : 1), L'\0');
  if (count > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), count);
  return wide;
}

int WINAPI RoutedMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  platform::MessageBoxRequest request{owner, text != nullptr ? text : "",
                                      caption != nullptr ? caption : "Error", type};
  platform::MessageBoxPresenter presenter;
  {
    std::lock_guard lock(platform::g_mutex);
    presenter = platform::g_presenter;
  }
  if (presenter) return presenter(request);
  return MessageBoxW(IsWindow(owner) ? owner : nullptr, WideFromUtf8(request.text.c_str()).c_str(),
                     WideFromUtf8(request.caption.c_str()).c_str(), type);
}

}  // namespace

#if defined(__i386__)
#define VEXO_MESSAGE_BOX_SLOT "__imp__MessageBoxA@16"
#else
#define VEXO_MESSAGE_BOX_SLOT "__imp_MessageBoxA"
#endif
extern "C" {
extern int(WINAPI* vexo_message_box_slot)(HWND, LPCSTR, LPCSTR,
                                          UINT) __asm__(VEXO_MESSAGE_BOX_SLOT);
__attribute__((used)) int(WINAPI* vexo_message_box_slot)(HWND, LPCSTR, LPCSTR,
                                                         UINT) = &RoutedMessageBoxA;
}
#endif
