// Windows has no poll on standard input: a pipe is asked how many bytes wait in it, a console is
// waited on with a bound (its read returns at once on Ctrl-C), a file is read.
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "cli/drive_io/stop_request.h"
#include "cli/program/interruptible_input.h"

namespace vexo_cli {
namespace {

constexpr DWORD kWaitMillis = 20;

std::size_t Read(HANDLE handle, char* buffer, DWORD size) {
  DWORD count = 0;
  if (ReadFile(handle, buffer, size, &count, nullptr) == 0) return 0;
  return count;
}

}  // namespace

std::size_t InterruptibleInputBuffer::ReadSome(char* buffer, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_));
  if (handle == INVALID_HANDLE_VALUE) return 0;
  const DWORD capacity = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 16));
  const DWORD type = GetFileType(handle);
  for (;;) {
    if (InterruptRequested()) return 0;
    if (type == FILE_TYPE_PIPE) {
      DWORD waiting = 0;
      if (PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) == 0) {
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;  // the writer closed it: the end
        // A pipe that cannot be looked into (a POSIX pipe handed over by a compatibility layer)
        // is read as it is, so no input is lost; only this read does not see a stop request.
        return Read(handle, buffer, capacity);
      }
      if (waiting > 0) return Read(handle, buffer, std::min(waiting, capacity));
      Sleep(kWaitMillis);
    } else if (type == FILE_TYPE_CHAR) {
      if (WaitForSingleObject(handle, kWaitMillis) != WAIT_OBJECT_0) continue;
      SetLastError(ERROR_SUCCESS);
      const std::size_t count = Read(handle, buffer, capacity);
      if (count > 0 || InterruptRequested()) return count;
      // A console read cut short (Ctrl-C) returns nothing; the request is seen on the next turn.
      if (GetLastError() != ERROR_OPERATION_ABORTED) return 0;
    } else {
      return Read(handle, buffer, capacity);
    }
  }
}

}  // namespace vexo_cli
