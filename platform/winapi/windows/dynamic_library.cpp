#include <string>

#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/executable_path.h"

namespace platform {

std::string ReadExecutablePath() {
  char buffer[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, n);
}

// SetDllDirectoryA takes the current directory out of the system's search order and puts the
// directory it names in its place; the rest stays: the executable's directory, the system folders,
// then PATH, where a controller's SDK installer may have put its DLL. The LOAD_LIBRARY_SEARCH_*
// flags of LoadLibraryExA would drop PATH, so they are not used. The directory named is the
// executable's own, searched first anyway: Windows also removes the current directory for an empty
// name, but Wine keeps it then.
HMODULE LoadLibraryOutsideCurrentDirectory(const char* file_name) {
  if (file_name == nullptr || *file_name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetDllDirectoryA(ExecutableDirectory());
  return LoadLibraryA(file_name);
}

std::string LastLibraryLoadFailure() {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return {};
  char text[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof(text), nullptr);
  std::string reason(text, length);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason + " (error " + std::to_string(code) + ")";
}

}  // namespace platform
