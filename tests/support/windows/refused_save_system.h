// A save refused by the file itself: read-only, and held open without sharing, as another program
// holding it would (a read-only folder still takes new files; Wine replaces a read-only file, but
// not one that is open).
#pragma once

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace test_support {

class RefusedSave {
 public:
  explicit RefusedSave(const std::filesystem::path& file) : file_(file) {
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY);
    held_ = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~RefusedSave() {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  RefusedSave(const RefusedSave&) = delete;
  RefusedSave& operator=(const RefusedSave&) = delete;

 private:
  std::filesystem::path file_;
  HANDLE held_ = INVALID_HANDLE_VALUE;
};

// How a save refused so is told, after the path: the new file is written, the rename into place
// fails; the system's words follow.
inline constexpr const char* kRefusedSaveWords = ": renaming the new file into place failed: ";

}  // namespace test_support
