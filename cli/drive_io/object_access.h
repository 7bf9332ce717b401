// The drive's objects by CoE SDO as raw little-endian bits, for the commands that read and write
// objects by number (params, expect, sdo read of a list).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/drive_io/drive_identity.h"
#include "drive/six_axis_drive.h"

namespace vexo_cli {

// Any slave's objects, by its station address. error: the SDK's error word (an abort code), 0 on
// success.
bool ReadSlaveObject(uint16_t phys, uint16_t index, uint8_t sub, int32_t size, uint64_t& raw,
                     int32_t& error);
bool WriteSlaveObject(uint16_t phys, uint16_t index, uint8_t sub, int32_t size, uint64_t raw,
                      int32_t& error);
// The drive's objects.
bool ReadObject(const SixAxisDrive& drive, uint16_t index, uint8_t sub, int32_t size, uint64_t& raw,
                int32_t& error);
bool WriteObject(const SixAxisDrive& drive, uint16_t index, uint8_t sub, int32_t size, uint64_t raw,
                 int32_t& error);
// The bytes read as an object of size bytes, signed or not.
int64_t ValueFromRaw(uint64_t raw, int32_t size, bool is_signed);
// "0x00004E20": the object's bytes as one hexadecimal number, two digits a byte.
std::string RawHex(uint64_t raw, int32_t size);
// The bytes up to the first zero as text, when they are all printable; none otherwise.
std::optional<std::string> PrintableText(uint64_t raw, int32_t size);
// "0x6081:00 (4 bytes): abort code 0x06020000: object does not exist ..."
std::string ObjectFailure(uint16_t index, uint8_t sub, int32_t size, int32_t error);

// The drive's error code of a drive axis (0x603F), as the drive layer reads it; none when it cannot
// be read, and then, where failure is given, what failed.
std::optional<uint16_t> ReadErrorCode(const SixAxisDrive& drive, int32_t axis,
                                      std::string* failure = nullptr);

// 0x1018:1-4. On failure, what failed.
bool ReadIdentity(const SixAxisDrive& drive, DriveIdentity& identity, std::string& failure);

}  // namespace vexo_cli
