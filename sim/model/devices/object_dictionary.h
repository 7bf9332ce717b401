// A CoE object dictionary: entries addressed by index and sub-index, each with a fixed size in
// bytes and an access right, backed either by a variable of the device or by a getter and a setter.
// Uploads and downloads answer with the abort codes a real slave gives.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zsim {

enum class Access : uint8_t { kReadOnly, kReadWrite, kWriteOnly };

class ObjectDictionary {
 public:
  using Reader = std::function<void(std::span<uint8_t> data)>;
  // Returns 0 or a CoE abort code; the data has the entry's size.
  using Writer = std::function<uint32_t(std::span<const uint8_t> data)>;

  // A raw entry. The size must be 1 to 255 bytes; an index and sub-index pair may appear once.
  void Add(uint16_t index, uint8_t sub, std::size_t size, Access access, Reader read, Writer write);

  // An integer variable of the device. A written value that the check refuses is answered with
  // 0x06090030 and leaves the variable as it was.
  template <std::integral T>
  void AddVariable(uint16_t index, uint8_t sub, T* variable, Access access,
                   std::function<bool(T)> check = {}) {
    Add(
        index, sub, sizeof(T), access,
        [variable](std::span<uint8_t> data) { Encode(*variable, data); },
        [variable, check](std::span<const uint8_t> data) -> uint32_t {
          const T value = Decode<T>(data);
          if (check && !check(value)) return kValueRangeAbort;
          *variable = value;
          return 0;
        });
  }

  // A read-only integer computed when it is read.
  template <std::integral T>
  void AddComputed(uint16_t index, uint8_t sub, std::function<T()> get) {
    Add(index, sub, sizeof(T), Access::kReadOnly,
        [get](std::span<uint8_t> data) { Encode(get(), data); }, {});
  }

  // A read-write integer whose setter decides: it returns 0 or an abort code.
  template <std::integral T>
  void AddAction(uint16_t index, uint8_t sub, std::function<T()> get,
                 std::function<uint32_t(T)> set) {
    Add(
        index, sub, sizeof(T), Access::kReadWrite,
        [get](std::span<uint8_t> data) { Encode(get(), data); },
        [set](std::span<const uint8_t> data) { return set(Decode<T>(data)); });
  }

  // Fixed bytes (a visible string or an octet string), read-only; the size is the text's length.
  void AddConstantBytes(uint16_t index, uint8_t sub, std::string bytes);

  // Sub-index 0 of an array or record: the highest sub-index, read-only, one byte.
  void AddEntryCount(uint16_t index, uint8_t highest_sub);

  // Copies the entry's bytes into data. Returns 0 or an abort code: 0x06020000 no such object,
  // 0x06090011 no such sub-index, 0x06010001 write-only, 0x06070010 buffer too small.
  // A buffer larger than the object receives the object's bytes at its start, the rest untouched,
  // and *uploaded (when given) the object's size; a smaller one is refused with 0x06070010.
  uint32_t Upload(uint16_t index, uint8_t sub, std::span<uint8_t> data,
                  std::size_t* uploaded = nullptr) const;
  // Returns 0 or an abort code: as Upload (0x06070010 when the size differs either way),
  // 0x06010002 read-only, or what the entry's writer says.
  uint32_t Download(uint16_t index, uint8_t sub, std::span<const uint8_t> data);

  bool Contains(uint16_t index, uint8_t sub) const { return Find(index, sub) != nullptr; }
  std::size_t EntryCount() const { return entries_.size(); }

  template <std::integral T>
  static void Encode(T value, std::span<uint8_t> data) {
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < data.size() && i < sizeof(T); ++i) {
      data[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  }
  template <std::integral T>
  static T Decode(std::span<const uint8_t> data) {
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (std::size_t i = 0; i < data.size() && i < sizeof(T); ++i) {
      bits = static_cast<U>(bits | static_cast<U>(static_cast<U>(data[i]) << (8 * i)));
    }
    return static_cast<T>(bits);
  }

 private:
  static constexpr uint32_t kValueRangeAbort = 0x06090030;

  struct Entry {
    uint32_t key;  // index << 8 | sub
    uint8_t size;
    Access access;
    Reader read;
    Writer write;
  };
  static constexpr uint32_t Key(uint16_t index, uint8_t sub) {
    return static_cast<uint32_t>(index) << 8 | sub;
  }
  const Entry* Find(uint16_t index, uint8_t sub) const;
  bool HasIndex(uint16_t index) const;

  std::vector<Entry> entries_;  // sorted by key
};

}  // namespace zsim
