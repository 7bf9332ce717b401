// A save over an existing file that the system refuses, for the tests that a failed save keeps
// the earlier file byte for byte. On POSIX the file's folder takes no new file: it is made
// read-only, and a test run as root also gives up, on the calling thread and for the object's
// life, the capabilities that pass over permissions. On Windows, where a read-only folder still
// takes new files, the file itself is made read-only and held open without sharing, as another
// program holding it would (Wine replaces a read-only file, but not one that is open).
#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace test_support {

class RefusedSave {
 public:
  explicit RefusedSave(const std::filesystem::path& file) : file_(file) {
#ifdef _WIN32
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY);
    held_ = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    std::filesystem::permissions(file_.parent_path(),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (syscall(SYS_capget, &header_, saved_) == 0) {
      __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
      reduced[0].effective &=
          ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
      dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
#endif
  }
  ~RefusedSave() {
#ifdef _WIN32
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    if (dropped_) syscall(SYS_capset, &header_, saved_);
    std::error_code ignored;
    std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
#endif
  }
  RefusedSave(const RefusedSave&) = delete;
  RefusedSave& operator=(const RefusedSave&) = delete;

 private:
  std::filesystem::path file_;
#ifdef _WIN32
  HANDLE held_ = INVALID_HANDLE_VALUE;
#else
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
#endif
};

}  // namespace test_support
