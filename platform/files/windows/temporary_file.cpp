/*
 * Does on Windows what a save needs from the system: a new file is created, written in chunks,
 * flushed, closed and moved over the target. UTF-8 names are widened where they are handed to the
 * system. handle_ holds the open file or -1, and created_ says that a file still awaits removal;
 * Discard settles both, from the destructor and before a new Create.
 */
#include "platform/files/temporary_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/winapi/text_encoding.h"

namespace platform::files {
namespace {

// The system's own words for the last error, without the line break it ends with.
std::string SystemWords(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
  // hence the cast of &text; LocalFree gives it back.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  // "Access is denied." with its line break comes out as "Access is denied", ready to stand inside
  // a longer message.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                            words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  if (words.empty()) return "system error " + std::to_string(error);
  return WideToUtf8(words);
}

HANDLE HandleOf(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);
}

std::string TagOf(unsigned random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string tag;
  for (int i = 0; i < 8; ++i, random >>= 4) tag += kDigits[random & 0xF];
  return tag;
}

}  // namespace

std::string TemporaryNameFor(const std::string& target, unsigned random) {
  return target + "." + TagOf(random) + ".tmp";
}

TemporaryFile::~TemporaryFile() {
  Discard();
}

void TemporaryFile::Discard() {
  // Closed before the delete: the handle was opened without sharing, so DeleteFileW would be
  // refused while it is open.
  if (handle_ != -1) CloseHandle(HandleOf(handle_));
  handle_ = -1;
  if (created_) DeleteFileW(Utf8ToWide(name_).c_str());
  created_ = false;
}

bool TemporaryFile::Create(const std::string& name, bool& exists, std::string& why) {
  Discard();
  HANDLE file = CreateFileW(Utf8ToWide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    why = SystemWords(error);
    return false;
  }
  name_ = name;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  created_ = true;
  return true;
}

bool TemporaryFile::Write(std::string_view bytes, std::string& why) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so a longer view goes out in pieces: 2.5 GiB takes rounds of 1,
    // 1 and 0.5 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(HandleOf(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) {
      why = SystemWords(GetLastError());
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool TemporaryFile::FlushAndClose(std::string& why) {
  HANDLE file = HandleOf(std::exchange(handle_, -1));
  DWORD error = 0;
  if (!FlushFileBuffers(file)) error = GetLastError();
  // A close error is kept only if the flush succeeded, so the earlier cause is the one told.
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  if (error != 0) {
    why = SystemWords(error);
    return false;
  }
  return true;
}

bool TemporaryFile::Replace(const std::string& target, std::string& why) {
  // Write-through: the call returns once the rename is on the disk, as a folder's sync makes it
  // on POSIX.
  if (!MoveFileExW(Utf8ToWide(name_).c_str(), Utf8ToWide(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    why = SystemWords(GetLastError());
    return false;
  }
  // Reached after a successful move; a failed one leaves the flag set, and Discard then deletes
  // the new file.
  created_ = false;
  return true;
}

}  // namespace platform::files
