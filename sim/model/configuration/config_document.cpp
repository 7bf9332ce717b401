#include "sim/model/configuration/config_document.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "sim/model/configuration/config_error.h"
#include "sim/model/configuration/config_fields.h"

namespace zsim {
namespace {

using nlohmann::json;

constexpr std::size_t kQuotedValueLimit = 40;

// Walks the text for the parser and leaves behind how far it got, so that a refusal raised in
// the middle of parsing (where the library reports no position) can still say where it is.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    *furthest_ = at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** furthest_;
};

// Line and column (both from 1) of a byte counted from 1.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

std::string Position(std::string_view text, std::size_t byte) {
  const auto [line, column] = LineAndColumn(text, byte);
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
         std::to_string(byte) + ")";
}

// Cuts a text of the JSON library (which may quote a whole offending token) to a sane length.
std::string Shortened(std::string text) {
  constexpr std::size_t kLimit = 160;
  if (text.size() <= kLimit) return text;
  std::size_t cut = kLimit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text + "...";
}

struct Refusal {
  std::size_t byte = 0;
  std::string what;
  bool syntax = false;  // the library's own complaint; otherwise a bound of ours
  std::string path;     // JSON path of the refused value, for ours
};

// Builds the DOM like the library's own parser, but refuses nesting beyond the bound and keys
// given twice in one object.
class BoundedDomBuilder {
 public:
  BoundedDomBuilder(json& root, const char* begin, const char* const* furthest)
      : root_(root), begin_(begin), furthest_(furthest) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(json::number_integer_t value) { return Put(value); }
  bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
  bool string(json::string_t& value) { return Put(std::move(value)); }
  bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }

  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& key) {
    Frame& frame = frames_.back();
    if (frame.container->contains(key)) {
      return Refuse("the key " + QuoteForMessage(key) + " is given twice in one object",
                    MemberPath(PathOfInnermost(), key));
    }
    frame.pending = &(*frame.container)[key];
    frame.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t byte, const std::string&, const json::exception& error) {
    std::string what = error.what();
    // The library's text starts with its own tag ("[json.exception.parse_error.101] "), and a
    // syntax error goes on with the position again ("parse error at line 1, column 5: ").
    if (what.rfind("[json.exception.", 0) == 0) {
      const auto tag_end = what.find("] ");
      const auto colon = what.find(": ");
      if (what.rfind("[json.exception.parse_error.", 0) == 0 && colon != std::string::npos) {
        what = what.substr(colon + 2);
      } else if (tag_end != std::string::npos) {
        what = what.substr(tag_end + 2);
      }
    }
    refusal_ = Refusal{byte, Shortened(std::move(what)), true, {}};
    return false;
  }

  const std::optional<Refusal>& refusal() const { return refusal_; }

 private:
  struct Frame {
    json* container;
    json* pending = nullptr;  // the member whose key was just read
    std::string key;
  };

  std::size_t Consumed() const { return static_cast<std::size_t>(*furthest_ - begin_); }

  bool Refuse(std::string what, std::string path) {
    refusal_ = Refusal{Consumed(), std::move(what), false, std::move(path)};
    return false;
  }

  json* Slot() {
    if (frames_.empty()) return &root_;
    Frame& frame = frames_.back();
    if (frame.container->is_array()) {
      frame.container->push_back(nullptr);
      return &frame.container->back();
    }
    return frame.pending;
  }

  bool Put(json value) {
    *Slot() = std::move(value);
    return true;
  }

  bool Open(json empty) {
    if (frames_.size() >= kMaxConfigNesting) {
      return Refuse(
          "objects and arrays nested deeper than " + std::to_string(kMaxConfigNesting) + " levels",
          PathOfInnermost());
    }
    json* slot = Slot();
    *slot = std::move(empty);
    frames_.push_back(Frame{slot, nullptr, {}});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    return true;
  }

  std::string PathOfInnermost() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      const Frame& parent = frames_[i];
      path = parent.container->is_array() ? ElementPath(path, parent.container->size() - 1)
                                          : MemberPath(path, parent.key);
    }
    return path;
  }

  json& root_;
  const char* begin_;
  const char* const* furthest_;
  std::vector<Frame> frames_;
  std::optional<Refusal> refusal_;
};

}  // namespace

std::string QuoteForMessage(std::string_view value) {
  // Appended piece by piece: GCC 12 at -O2 and above warns (-Wrestrict) on a literal + temporary.
  std::string quoted(1, '"');
  if (value.size() <= kQuotedValueLimit) {
    quoted.append(value);
    quoted.push_back('"');
    return quoted;
  }
  std::size_t cut = kQuotedValueLimit;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  quoted.append(value.substr(0, cut));
  quoted.append("...\" (");
  quoted.append(std::to_string(value.size()));
  quoted.append(" bytes)");
  return quoted;
}

std::string ReadConfigFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) {
    throw ConfigError(path + ": cannot open the configuration file (" + error.message() + ")");
  }
  if (fs::is_directory(status)) {
    throw ConfigError(path + ": is a directory, not a configuration file");
  }
  // A FIFO without a writer would block the device load, and a device such as /dev/zero never
  // ends; neither is a configuration file.
  if (!fs::is_regular_file(status)) {
    throw ConfigError(path + ": is not a regular file, not a configuration file");
  }
  const std::string too_large = path + ": the configuration file is larger than " +
                                std::to_string(kMaxConfigFileBytes >> 20) + " MiB";
  if (const std::uintmax_t size = fs::file_size(path, error);
      !error && size > kMaxConfigFileBytes) {
    throw ConfigError(too_large);
  }
  // C's stream, not a C++ file stream: the first C++ stream a process opens sets up the C++
  // locale's facets, which cost the device load half a millisecond of a program that has no
  // other use for them.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) throw ConfigError(path + ": cannot open the configuration file");
  // The size may change between the look and the read; read no more than the bound in any case,
  // in pieces, so that a small file costs no more than its size.
  std::string text;
  char piece[16 * 1024];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof(piece), file.get())) > 0) {
    text.append(piece, got);
    if (text.size() > kMaxConfigFileBytes) throw ConfigError(too_large);
  }
  if (std::ferror(file.get()) != 0) {
    throw ConfigError(path + ": cannot read the configuration file");
  }
  return text;
}

json ParseConfigDocument(std::string_view text, const std::string& source) {
  // The library takes a NUL byte for the end of the input and would ignore whatever follows.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw ConfigError(source + ": a NUL byte at " + Position(text, nul + 1) +
                      "; a configuration file is text");
  }
  json root;
  const char* furthest = text.data();
  BoundedDomBuilder builder(root, text.data(), &furthest);
  const bool parsed =
      json::sax_parse(CountingIterator(text.data(), &furthest),
                      CountingIterator(text.data() + text.size(), &furthest), &builder);
  if (!parsed) {
    const Refusal refusal =
        builder.refusal().value_or(Refusal{text.size(), "cannot be parsed", true, {}});
    if (refusal.syntax) {
      throw ConfigError(source + ": JSON syntax error at " + Position(text, refusal.byte) + ": " +
                        refusal.what);
    }
    throw ConfigError(source + ": " + (refusal.path.empty() ? "top level" : refusal.path) + ": " +
                      refusal.what + " at " + Position(text, refusal.byte));
  }
  return root;
}

}  // namespace zsim
