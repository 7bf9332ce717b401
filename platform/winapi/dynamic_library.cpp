/*
 * Splits the running executable's path into its folder and its bare name, once each, and keeps the
 * results for the life of the process.
 */
#include "platform/winapi/dynamic_library.h"

#include <string>

#include "platform/winapi/executable_path.h"

namespace platform {
namespace {

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string StemOf(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A leading dot belongs to the name: "tool.v2.exe" gives "tool.v2", ".tool" stays whole.
  auto dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

const char* ExecutableDirectory() {
  // Static, so the returned pointer stays valid.
  static const std::string directory = DirectoryOf(ReadExecutablePath());
  return directory.c_str();
}

const char* ApplicationName() {
  static const std::string name = StemOf(ReadExecutablePath());
  return name.c_str();
}

}  // namespace platform
