/*
 * Gathers bytes in memory and passes them to a temporary file beside the target, which takes the
 * target's name at the end. A caller goes through Open, Write and Commit, or WriteFileReplacing
 * for all three. Write returns nothing: the first failed step is kept in failure_, later writes
 * are dropped, and Commit reports it. Commit lets go of the file whatever the outcome, so a second
 * Commit is told that nothing is open.
 */
#include "platform/files/replacing_file.h"

#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "platform/files/temporary_file.h"

namespace platform {
namespace {

// Written to the system in pieces of this size at most: a recording of minutes stays out of
// memory, and one of a few rows a millisecond costs few calls.
constexpr std::size_t kBufferBytes = 64 * 1024;

std::string Failed(const std::string& path, const char* step, const std::string& why) {
  return path + ": " + step + " failed: " + why;
}

std::filesystem::path PathOf(const std::string& utf8) {
  // The char8_t string tells path that the bytes are UTF-8; from a plain char string Windows would
  // decode them in a code page.
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace

std::string SaveTargetProblem(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path target = PathOf(path);
  // A query that fails counts as "not a folder": the target passes here, while a parent that
  // cannot be examined is refused below as missing.
  if (std::filesystem::is_directory(target, ignored)) return path + ": it is a folder";
  const std::filesystem::path folder = target.parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
    return path + ": the folder " + Utf8Of(folder) + " does not exist";
  }
  return {};
}

ReplacingFile::ReplacingFile() = default;
ReplacingFile::~ReplacingFile() = default;

bool ReplacingFile::Open(const std::string& path, std::string& reason) {
  path_ = path;
  buffer_.clear();
  failure_.clear();
  if (std::string problem = SaveTargetProblem(path); !problem.empty()) {
    reason = std::move(problem);
    return false;
  }
  file_ = std::make_unique<files::TemporaryFile>();
  std::random_device random;
  std::string why;
  // A name that exists already is someone else's: another is tried, never that one reused.
  for (int attempt = 0; attempt < 16; ++attempt) {
    bool exists = false;
    if (file_->Create(files::TemporaryNameFor(path, random()), exists, why)) return true;
    // Another name cures only a taken one; a missing permission would fail the same way sixteen
    // times.
    if (!exists) break;
  }
  file_.reset();
  reason = Failed(path, "creating a new file in its folder", why);
  return false;
}

bool ReplacingFile::Drain() {
  // An empty buffer is success unless an earlier step failed, so Commit can call this with nothing
  // pending.
  if (!failure_.empty() || buffer_.empty()) return failure_.empty();
  std::string why;
  if (!file_->Write(buffer_, why)) failure_ = Failed(path_, "writing", why);
  buffer_.clear();
  return failure_.empty();
}

void ReplacingFile::Write(std::string_view bytes) {
  if (!file_ || !failure_.empty() || bytes.empty()) return;
  buffer_.append(bytes);
  // Checked after the append, so 60 KiB held plus 10 KiB more goes out as 70 KiB.
  if (buffer_.size() >= kBufferBytes) Drain();
}

bool ReplacingFile::Commit(std::string& reason) {
  if (!file_) {
    reason = path_ + ": not open";
    return false;
  }
  std::string why;
  if (Drain()) {
    // The data must be on disk before the rename; otherwise a power loss could leave the target's
    // name on a file without its content.
    if (!file_->FlushAndClose(why)) {
      failure_ = Failed(path_, "flushing to disk", why);
    } else if (!file_->Replace(path_, why)) {
      failure_ = Failed(path_, "renaming the new file into place", why);
    }
  }
  file_.reset();  // removes the new file unless it replaced the target
  if (!failure_.empty()) {
    reason = failure_;
    return false;
  }
  return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& reason) {
  ReplacingFile file;
  if (!file.Open(path, reason)) return false;
  file.Write(bytes);
  return file.Commit(reason);
}

}  // namespace platform
