/*
 * Keeps the entries in one vector sorted by key, so that lookups are binary searches and all
 * sub-indexes of an index lie side by side. Add checks each entry once and throws on a wrong one;
 * Upload and Download rely on those checks and report errors as abort codes instead. The readers
 * and writers do the actual access to the device's data.
 */
#include "sim/model/devices/object_dictionary.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "cia402/cia402.h"

namespace zsim {

void ObjectDictionary::Add(uint16_t index, uint8_t sub, std::size_t size, Access access,
                           Reader read, Writer write) {
  // The size is stored in a uint8_t, so 256 would wrap to 0.
  if (size == 0 || size > 255) throw std::invalid_argument("object entry size must be 1 to 255");
  if ((access != Access::kWriteOnly && !read) || (access != Access::kReadOnly && !write)) {
    throw std::invalid_argument("object entry lacks the reader or writer its access needs");
  }
  // One search serves two ends: it finds an entry with the same key, or else the place where
  // inserting keeps the order.
  const uint32_t key = Key(index, sub);
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& entry, uint32_t k) { return entry.key < k; });
  if (at != entries_.end() && at->key == key) {
    throw std::invalid_argument("object entry added twice");
  }
  entries_.insert(
      at, Entry{key, static_cast<uint8_t>(size), access, std::move(read), std::move(write)});
}

void ObjectDictionary::AddConstantBytes(uint16_t index, uint8_t sub, std::string bytes) {
  // Taken before the text moves into the reader. Empty bytes give size 0, which Add refuses by
  // throwing.
  const std::size_t size = bytes.size();
  Add(index, sub, size, Access::kReadOnly,
      [text = std::move(bytes)](std::span<uint8_t> data) {
        std::copy(text.begin(), text.end(), data.begin());
      },
      {});
}

void ObjectDictionary::AddEntryCount(uint16_t index, uint8_t highest_sub) {
  Add(index, 0, 1, Access::kReadOnly,
      [highest_sub](std::span<uint8_t> data) { data[0] = highest_sub; }, {});
}

// The pointer goes into the vector, so a later Add may invalidate it.
const ObjectDictionary::Entry* ObjectDictionary::Find(uint16_t index, uint8_t sub) const {
  const uint32_t key = Key(index, sub);
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& entry, uint32_t k) { return entry.key < k; });
  return at != entries_.end() && at->key == key ? &*at : nullptr;
}

// Finds the first key at or after sub-index 0, so the index counts as present even without that
// sub-index: for 0x6040 the search starts at 0x604000, and an entry 0x604001 shifted right by 8
// still matches.
bool ObjectDictionary::HasIndex(uint16_t index) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), Key(index, 0),
                             [](const Entry& entry, uint32_t k) { return entry.key < k; });
  return at != entries_.end() && (at->key >> 8) == index;
}

uint32_t ObjectDictionary::Upload(uint16_t index, uint8_t sub, std::span<uint8_t> data,
                                  std::size_t* uploaded) const {
  const Entry* entry = Find(index, sub);
  if (entry == nullptr) {
    return HasIndex(index) ? cia402::abort_code::kSubIndexMissing
                           : cia402::abort_code::kObjectMissing;
  }
  // Has to come before the read: Add allows a write-only entry without a reader, and calling an
  // empty std::function throws.
  if (entry->access == Access::kWriteOnly) return cia402::abort_code::kWriteOnly;
  // A larger buffer takes the object's bytes at its start; only one too small cannot.
  if (data.size() < entry->size) return cia402::abort_code::kLengthMismatch;
  // The reader gets exactly the entry's size, which lets AddConstantBytes copy without a bounds
  // check of its own.
  entry->read(data.first(entry->size));
  if (uploaded != nullptr) *uploaded = entry->size;
  return 0;
}

uint32_t ObjectDictionary::Download(uint16_t index, uint8_t sub, std::span<const uint8_t> data) {
  const Entry* entry = Find(index, sub);
  if (entry == nullptr) {
    return HasIndex(index) ? cia402::abort_code::kSubIndexMissing
                           : cia402::abort_code::kObjectMissing;
  }
  // As in Upload, the access test guards the call below, since a read-only entry may have no
  // writer.
  if (entry->access == Access::kReadOnly) return cia402::abort_code::kReadOnly;
  if (data.size() != entry->size) return cia402::abort_code::kLengthMismatch;
  return entry->write(data);
}

}  // namespace zsim
