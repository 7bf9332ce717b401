#include "platform/win32/dynamic_library.h"

#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#endif

namespace platform {
namespace {

std::string ReadExecutablePath() {
#ifdef _WIN32
  char buffer[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
  return std::string(buffer, n);
#else
  char buffer[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
#endif
}

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string StemOf(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

const char* ExecutableDirectory() {
  static const std::string directory = DirectoryOf(ReadExecutablePath());
  return directory.c_str();
}

const char* ApplicationName() {
  static const std::string name = StemOf(ReadExecutablePath());
  return name.c_str();
}

#ifdef _WIN32
// SetDllDirectoryA takes the current directory out of the system's search order and puts the
// directory it names in its place; the rest stays: the executable's directory, the system folders,
// then PATH, where a controller's SDK installer may have put its DLL. The LOAD_LIBRARY_SEARCH_*
// flags of LoadLibraryExA would drop PATH, so they are not used. The directory named is the
// executable's own, searched first anyway: Windows also removes the current directory for an empty
// name, but Wine keeps it then. The setting is the process's and also covers the libraries that
// the loaded one pulls in.
HMODULE LoadLibraryOutsideCurrentDirectory(const char* file_name) {
  if (file_name == nullptr || *file_name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetDllDirectoryA(ExecutableDirectory());
  return (::LoadLibraryA)(file_name);
}
#endif

}  // namespace platform

#ifndef _WIN32

HMODULE LoadLibraryA(const char* file_name) {
  if (file_name == nullptr || *file_name == '\0') return nullptr;
  const std::string name(file_name);
  void* handle = nullptr;
  if (name.find('/') != std::string::npos) {
    handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    const std::string beside = std::string(platform::ExecutableDirectory()) + "/" + name;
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

#endif
