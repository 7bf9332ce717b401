// CoE object access for the small simulated devices (I/O module, single-axis servo): values are
// exchanged little-endian; a download must match the object's size exactly, an upload may offer a
// larger buffer (as SdoUpload/SdoDownload of SlaveDevice say); the identification objects every
// slave carries are served here too.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>

#include "cia402/cia402.h"
#include "sim/model/bus/slave_device.h"

namespace zsim {

template <std::integral T>
uint32_t UploadInteger(T value, std::span<uint8_t> data) {
  // A larger buffer takes the value in its first bytes; only downloads must match exactly.
  if (data.size() < sizeof(T)) return cia402::abort_code::kLengthMismatch;
  using U = std::make_unsigned_t<T>;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    data[i] = static_cast<uint8_t>(static_cast<U>(value) >> (8 * i));
  }
  return 0;
}

template <std::integral T>
uint32_t DownloadInteger(std::span<const uint8_t> data, T& value) {
  if (data.size() != sizeof(T)) return cia402::abort_code::kLengthMismatch;
  using U = std::make_unsigned_t<T>;
  U bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits | (U{data[i]} << (8 * i)));
  value = static_cast<T>(bits);
  return 0;
}

// Device type (0x1000), device name (0x1008, exactly 8 characters) and identity (0x1018), all
// read-only.
class IdentificationObjects {
 public:
  IdentificationObjects(uint32_t device_type, std::string_view name8);

  // True when the index is one of the three; result then holds 0 or the abort code.
  bool Upload(const Identity& identity, uint16_t index, uint8_t sub, std::span<uint8_t> data,
              uint32_t& result) const;
  bool Download(uint16_t index, uint8_t sub, uint32_t& result) const;

 private:
  uint32_t device_type_;
  std::array<uint8_t, 8> name_{};
};

}  // namespace zsim
