// The one way the programs save a file: whole or not at all. The bytes go into a new file with a
// name of its own in the target's folder (so a file of the operator's, "<name>.tmp" included, is
// never touched), reach the disk, and only then replace the target by a rename, so that a reader
// or a power loss sees either the earlier file or the new one. Any failure leaves an earlier
// target byte for byte as it was, removes what the save made, and says which step failed and why
// in the system's words. Paths are UTF-8 (wide on Windows inside), so a folder named in any
// language works. The panel saves its history and the Scope's CSV and PNG through it, the
// command-line tool its parameter sets, recordings and plots.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {
namespace files {
class TemporaryFile;
}

// Why no file can be saved at `path`, as far as can be told before making one: "<path>: it is a
// folder" or "<path>: the folder <folder> does not exist"; "" when nothing stands in the way yet.
// Open refuses with these words, and a check ahead of a save (a sequence checked before it runs)
// tells the same.
std::string SaveTargetProblem(const std::string& path);

class ReplacingFile {
 public:
  ReplacingFile();
  ~ReplacingFile();  // gives up: removes the new file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False, with the reason (SaveTargetProblem's, or "<path>: <step> failed: <system's words>"),
  // when the new file cannot be made in the target's folder.
  bool Open(const std::string& path, std::string& reason);
  // Buffered; a failure is told by Commit, and the rest is dropped.
  void Write(std::string_view bytes);
  // Writes what is buffered, flushes to disk, closes and renames over the target.
  bool Commit(std::string& reason);

  const std::string& path() const { return path_; }

 private:
  bool Drain();

  std::string path_;
  std::unique_ptr<files::TemporaryFile> file_;
  std::string buffer_;
  std::string failure_;  // the first step that failed, with its reason
};

// The whole content at once.
bool WriteFileReplacing(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace platform
