/*
 * Makes a new file on POSIX through a raw descriptor, fills it and renames it over a target. The
 * calls go Create, Write as often as needed, FlushAndClose, Replace; the descriptor and the
 * created flag carry the state between them. Discard, run by the destructor and at the start of
 * Create, closes and unlinks what those two still mark as pending.
 */
#include "platform/files/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::files {
namespace {

std::string SystemWords(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A bare name lives in the current folder; "/a.csv" gives "/", and "/data/a.csv" gives "/data".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TagOf(unsigned random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string tag;
  // Lowest four bits first: 0x1234abcd becomes "dcba4321".
  for (int i = 0; i < 8; ++i, random >>= 4) tag += kDigits[random & 0xF];
  return tag;
}

}  // namespace

std::string TemporaryNameFor(const std::string& target, unsigned random) {
  const std::size_t slash = target.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, start) + "." + target.substr(start) + "." + TagOf(random) + ".tmp";
}

TemporaryFile::~TemporaryFile() {
  Discard();
}

void TemporaryFile::Discard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
  handle_ = -1;
  if (created_) unlink(name_.c_str());
  created_ = false;
}

bool TemporaryFile::Create(const std::string& name, bool& exists, std::string& why) {
  Discard();
  const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    exists = errno == EEXIST;
    why = SystemWords(errno);
    return false;
  }
  name_ = name;
  handle_ = descriptor;
  created_ = true;
  return true;
}

bool TemporaryFile::Write(std::string_view bytes, std::string& why) {
  while (!bytes.empty()) {
    const ssize_t written = write(static_cast<int>(handle_), bytes.data(), bytes.size());
    // A signal before any byte went out is no failure. A short write just shortens the view and
    // goes round again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      why = SystemWords(written < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool TemporaryFile::FlushAndClose(std::string& why) {
  // Marked closed up front, so that Discard cannot close the same descriptor number twice,
  // whichever step fails.
  const int descriptor = static_cast<int>(std::exchange(handle_, -1));
  int error = 0;
  if (fsync(descriptor) != 0) error = errno;
  // The first error wins, so a close error does not hide the one from fsync.
  if (close(descriptor) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) {
    why = SystemWords(error);
    return false;
  }
  return true;
}

bool TemporaryFile::Replace(const std::string& target, std::string& why) {
  if (rename(name_.c_str(), target.c_str()) != 0) {
    why = SystemWords(errno);
    return false;
  }
  // The temporary name is gone; without this, Discard would still try to unlink it.
  created_ = false;
  // The rename lives in the folder's own data: without this, a power loss may bring the earlier
  // file back. A folder that cannot be synced (some file systems refuse) keeps the new file all
  // the same, which is what was asked.
  const int folder = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)fsync(folder);
    close(folder);
  }
  return true;
}

}  // namespace platform::files
