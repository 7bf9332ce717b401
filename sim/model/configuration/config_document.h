// Turning the bytes of a configuration file into a JSON value without trusting them: the file is
// read only when it is a regular file of bounded size, and the parser refuses what the JSON
// library would otherwise take silently (a NUL byte that ends the text early, a key given twice,
// nesting deep enough to exhaust the stack of whoever walks the tree later). Every refusal names
// the source and the line, column and byte where the text goes wrong.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zsim {

// The largest configuration file that is read. Real files are a few kilobytes.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{4} << 20;
// Objects and arrays nested deeper than this are refused; a full configuration needs seven.
inline constexpr std::size_t kMaxConfigNesting = 64;

// The whole file as text. Throws ConfigError "<path>: ..." for a file that does not exist, is a
// directory, a FIFO, a device or anything else but a regular file, is larger than
// kMaxConfigFileBytes, or cannot be read. Never blocks on a FIFO without a writer.
std::string ReadConfigFile(const std::string& path);

// Parses one JSON document. Throws ConfigError "<source>: ... at line L, column C (byte B): ...".
nlohmann::json ParseConfigDocument(std::string_view text, const std::string& source);

// A value quoted for a message, cut to its first few dozen characters when it is long, so that a
// huge string in a file does not become a huge message.
std::string QuoteForMessage(std::string_view value);

}  // namespace zsim
