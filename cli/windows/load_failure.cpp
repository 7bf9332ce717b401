/*
 * Puts the calling thread's last Windows error into words. It must be called before another
 * Windows call replaces the code, and returns an empty string when no error is set.
 */
#include <windows.h>

#include "cli/load_failure.h"

namespace vexo_cli {

std::string LastLibraryLoadFailure() {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return {};
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof(text), nullptr);
  std::string reason(text, length);
  // Strips the message's closing stop and line break, so the number can follow.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason + " (error " + std::to_string(code) + ")";
}

}  // namespace vexo_cli
