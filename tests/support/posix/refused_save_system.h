// A save refused by the file's folder: made read-only, and for a test run as root without the
// capabilities that pass over permissions, on the calling thread and for the object's life.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace test_support {

class RefusedSave {
 public:
  explicit RefusedSave(const std::filesystem::path& file) : file_(file) {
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
  }
  ~RefusedSave() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
    std::error_code ignored;
    std::filesystem::permissions(file_.parent_path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  RefusedSave(const RefusedSave&) = delete;
  RefusedSave& operator=(const RefusedSave&) = delete;

 private:
  std::filesystem::path file_;
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// How a save refused so is told, after the path: the folder refuses the new file.
inline constexpr const char* kRefusedSaveWords =
    ": creating a new file in its folder failed: Permission denied";

}  // namespace test_support
