#include "platform/files/replacing_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace platform {
namespace {

std::string Reason(const std::string& path, int error) {
  return path + ": " + std::strerror(error);
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool ReplacingFile::Open(const std::string& path, std::string& reason) {
  path_ = path;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    reason = Reason(path, EISDIR);
    return false;
  }
  // Beside the target, so that the rename stays on one file system; a random part keeps two runs
  // from writing the same temporary.
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary_ = path + ".tmp-" + std::to_string(random() % 1000000);
    if (!std::filesystem::exists(temporary_, error)) break;
  }
  errno = 0;
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr) {
    reason = Reason(path, errno != 0 ? errno : EIO);
    temporary_.clear();
    return false;
  }
  return true;
}

void ReplacingFile::Write(std::string_view text) {
  if (file_ == nullptr || write_error_ != 0 || text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    write_error_ = errno != 0 ? errno : EIO;
  }
}

bool ReplacingFile::Commit(std::string& reason) {
  if (file_ == nullptr) {
    reason = path_ + ": not open";
    return false;
  }
  errno = 0;
  if (write_error_ == 0 && std::fflush(file_) != 0) write_error_ = errno != 0 ? errno : EIO;
  errno = 0;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (write_error_ == 0 && closed != 0) write_error_ = errno != 0 ? errno : EIO;
  if (write_error_ != 0) {
    reason = Reason(path_, write_error_);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error) {
    reason = path_ + ": " + error.message();
    return false;
  }
  temporary_.clear();
  return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view text, std::string& reason) {
  ReplacingFile file;
  if (!file.Open(path, reason)) return false;
  file.Write(text);
  return file.Commit(reason);
}

}  // namespace platform
