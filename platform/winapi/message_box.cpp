/*
 * Sends each box to the installed presenter, or to standard error when there is none. The
 * presenter is shared by all threads and guarded by one mutex.
 */
#include "platform/winapi/message_box.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/winapi/foreign_message_boxes.h"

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
  // The mask drops the icon bits: 0x24 & 0x0F is 4, a yes/no box, which has no OK to answer.
  return (request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  MessageBoxRequest request{owner, text != nullptr ? text : "",
                            caption != nullptr ? caption : "Error", type};
  MessageBoxPresenter presenter;
  {
    // Copied under the lock but called outside it, so a presenter may show another box or replace
    // itself without deadlock.
    std::lock_guard lock(g_mutex);
    presenter = g_presenter;
  }
  // The system box that the presenter brings up on this thread is the program's own.
  const OwnMessageBoxScope own;
  return presenter ? presenter(request) : PresentOnStandardError(request);
}

}  // namespace platform
