// GetModuleHandleA finds only a module the process has loaded.
#pragma once

#include <windows.h>

#include <string>

namespace test_support {

inline bool IsLibraryMapped(const std::string& directory, const char* file_name) {
  const std::string path = directory + "\\" + file_name;
  return GetModuleHandleA(path.c_str()) != nullptr;
}

}  // namespace test_support
