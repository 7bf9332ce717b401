// A file written whole or not at all: the text goes into a temporary file beside the target,
// which replaces the target by a rename only once everything is written. A failure at any point
// leaves an existing target as it was, and says why in the system's words. The command-line tool
// saves parameter sets and recordings through it, the panel its fault history.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();  // removes the temporary file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False, with the reason ("<path>: <system's message>"), when the temporary cannot be created.
  bool Open(const std::string& path, std::string& reason);
  // Writes are checked at Commit; after a failed write the rest is dropped.
  void Write(std::string_view text);
  // Flushes, closes and renames over the target.
  bool Commit(std::string& reason);

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  int write_error_ = 0;
};

// The whole text at once.
bool WriteFileReplacing(const std::string& path, std::string_view text, std::string& reason);

}  // namespace platform
