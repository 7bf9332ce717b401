// The system's part of a file written whole or not at all (replacing_file.h): a new file in the
// target's folder, written, flushed to disk and renamed over the target. One implementation per
// system (posix/, windows/). Paths are UTF-8; each step that fails says why in the system's words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::files {

// A name for a new file in the folder of `target` that tells whose it is and is unlikely to be
// taken: "<name>.<random hex>.tmp" (hidden with a leading dot on POSIX).
std::string TemporaryNameFor(const std::string& target, unsigned random);

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();  // closes and removes the file unless it replaced its target
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates `name`, which must not exist yet; false with `why` (`exists` set when it did).
  bool Create(const std::string& name, bool& exists, std::string& why);
  bool Write(std::string_view bytes, std::string& why);
  // The bytes reach the disk (fsync / FlushFileBuffers), then the file is closed.
  bool FlushAndClose(std::string& why);
  // Renames the closed file over `target`, replacing it in one step, and makes the rename itself
  // durable where the system allows (the folder synced on POSIX).
  bool Replace(const std::string& target, std::string& why);

 private:
  void Discard();

  std::string name_;
  std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE
  bool created_ = false;
};

}  // namespace platform::files
