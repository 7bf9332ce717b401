// The dynamic loader asked not to load (RTLD_NOLOAD) gives a handle only to a mapped library.
#pragma once

#include <dlfcn.h>

#include <string>

namespace test_support {

inline bool IsLibraryMapped(const std::string& directory, const char* file_name) {
  const std::string path = directory + "/" + file_name;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

}  // namespace test_support
