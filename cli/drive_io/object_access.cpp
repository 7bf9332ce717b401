/*
 * Moves object values between the drive and a uint64_t whose lowest byte is the first byte on the
 * wire, and turns such values into numbers and text. ReadObject and WriteObject supply the drive's
 * station address to the slave functions, which make the SDO transfer; ReadIdentity builds on
 * ReadObject. ReadErrorCode goes through the drive layer instead. Sizes are in bytes and must lie
 * between 1 and 8, the length of the transfer buffers.
 */
#include "cli/drive_io/object_access.h"

#include <cstdio>

#include "cia402/object_gate.h"
#include "cia402/object_table.h"
#include "cli/drive_io/error_text.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_network.h"

namespace vexo_cli {
bool ReadSlaveObject(uint16_t phys, uint16_t index, uint8_t sub, int32_t size, uint64_t& raw,
                     int32_t& error) {
  uint8_t data[8] = {};
  error = 0;
  // Success is judged by the error word, so it is cleared before the call.
  ecSlv_ReadCoeSdo(sdk::kNetwork, phys, index, sub, 0, size, data, &error);
  if (error != 0) return false;
  raw = 0;
  // Assembled byte by byte, whatever the host's byte order: 20 4E 00 00 becomes 0x4E20, which is
  // 20000. On failure raw keeps its old value.
  for (int32_t i = 0; i < size; ++i) raw |= static_cast<uint64_t>(data[i]) << (8 * i);
  return true;
}

bool WriteSlaveObject(uint16_t phys, uint16_t index, uint8_t sub, int32_t size, uint64_t raw,
                      int32_t& error) {
  uint8_t data[8] = {};
  // Sends the low size bytes; higher bits of raw are dropped without an error.
  for (int32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(raw >> (8 * i));
  error = 0;
  ecSlv_WriteCoeSdo(sdk::kNetwork, phys, index, sub, 0, size, data, &error);
  return error == 0;
}

bool ReadObject(const SixAxisDrive& drive, uint16_t index, uint8_t sub, int32_t size, uint64_t& raw,
                int32_t& error) {
  return ReadSlaveObject(drive.GetPhysAddr(), index, sub, size, raw, error);
}

bool WriteObject(const SixAxisDrive& drive, uint16_t index, uint8_t sub, int32_t size, uint64_t raw,
                 int32_t& error) {
  return WriteSlaveObject(drive.GetPhysAddr(), index, sub, size, raw, error);
}

int64_t ValueFromRaw(uint64_t raw, int32_t size, bool is_signed) {
  if (size == 8 || !is_signed) return static_cast<int64_t>(raw);
  // Flipping the sign bit and subtracting it extends the sign: for size 2, 0xFFFE becomes 0x7FFE,
  // and less 0x8000 that is -2. Bits above the object's size must be zero.
  const uint64_t sign = uint64_t{1} << (size * 8 - 1);
  return static_cast<int64_t>((raw ^ sign) - sign);
}

std::string RawHex(uint64_t raw, int32_t size) {
  // The longest text, for 8 bytes, is 2 + 16 characters and the closing zero, 19 in all.
  char text[24];
  std::snprintf(text, sizeof(text), "0x%0*llX", static_cast<int>(size * 2),
                static_cast<unsigned long long>(raw));
  return text;
}

std::optional<std::string> PrintableText(uint64_t raw, int32_t size) {
  std::string text;
  for (int32_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(raw >> (8 * i));
    // A zero as the first byte gives an empty text, which differs from none: none means an
    // unprintable byte came before any zero.
    if (byte == 0) break;
    if (byte < 0x20 || byte > 0x7E) return std::nullopt;
    text += static_cast<char>(byte);
  }
  return text;
}

std::string ObjectFailure(uint16_t index, uint8_t sub, int32_t size, int32_t error) {
  return cia402::ObjectNumber(index, sub) + " (" + std::to_string(size) +
         " bytes): " + DescribeCode(error);
}

std::optional<uint16_t> ReadErrorCode(const SixAxisDrive& drive, int32_t axis,
                                      std::string* failure) {
  uint16_t code = 0;
  int32_t error = 0;
  if (drive.GetErrorCode(axis, &code, &error) == 0) {
    if (failure) {
      // The message names the object at the index moved to this axis's range, not the table's
      // index for axis 1.
      const cia402::ObjectDescription& object = cia402::objects::kErrorCode;
      *failure = "SDO read of " + ObjectFailure(cia402::IndexForAxis(object.index, axis),
                                                object.sub, object.Size(), error);
    }
    return std::nullopt;
  }
  return code;
}

bool ReadIdentity(const SixAxisDrive& drive, DriveIdentity& identity, std::string& failure) {
  using namespace cia402::objects;
  // Each row holds a reference to a field of identity, so assigning to field in the loop fills the
  // caller's structure.
  const struct {
    const cia402::ObjectDescription& object;
    uint32_t& field;
  } fields[] = {{kVendorId, identity.vendor_id},
                {kProductCode, identity.product_code},
                {kRevision, identity.revision},
                {kSerialNumber, identity.serial}};
  for (const auto& [object, field] : fields) {
    uint64_t raw = 0;
    int32_t error = 0;
    if (!ReadObject(drive, object.index, object.sub, object.Size(), raw, error)) {
      failure = "the drive's identity could not be read: " +
                ObjectFailure(object.index, object.sub, object.Size(), error);
      // Stops at the first failure; fields read before it already hold their new values.
      return false;
    }
    field = static_cast<uint32_t>(raw);
  }
  return true;
}

}  // namespace vexo_cli
