#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/executable_path.h"

namespace platform {

std::string ReadExecutablePath() {
  char buffer[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

HMODULE LoadLibraryOutsideCurrentDirectory(const char* file_name) {
  if (file_name == nullptr || *file_name == '\0') return nullptr;
  const std::string name(file_name);
  void* handle = nullptr;
  if (name.find('/') != std::string::npos) {
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    const std::string beside = std::string(ExecutableDirectory()) + "/" + name;
    struct stat info {};
    if (stat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
      // A bare name makes dlopen search the system's library path, which does not include the
      // current directory (unless the environment names it explicitly).
      handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
  }
  return static_cast<HMODULE>(handle);
}

std::string LastLibraryLoadFailure() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "";
}

}  // namespace platform

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  void* symbol = dlsym(module, name);
  // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}
