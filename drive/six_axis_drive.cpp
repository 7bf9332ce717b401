/*
 * Finds the six-axis drive on the bus and gives out views into its process image. The constructor
 * searches once and keeps the slave's index and bus address; the lookups after it test that
 * result, ask the SDK for the slave's buffer and add the offset of a record or I/O word. The views
 * point into the SDK's own buffer, so they are usable only while that buffer stays valid.
 */
#include "drive/six_axis_drive.h"

#include <cstddef>

#include "drive/drive_internal.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"
#include "sim/facade/zsim_host.h"

using drive_internal::kNetwork;

namespace {

bool IsAxisIndex(int32_t index) {
  return index >= 0 && index < cia402::kAxisCount;
}

// Index 5 gives 5 * 11 = 55, the start of the last axis's record.
std::size_t RecordOffset(int32_t index) {
  return static_cast<std::size_t>(index) * cia402::kAxisRecordSize;
}

}  // namespace

// Takes the first slave whose product code matches and ignores later ones. Without a match both
// members stay kNotFound, which the counts and lookups answer with 0, none or null.
SixAxisDrive::SixAxisDrive() {
  // Slave index 0 is never examined: a controller may keep its own device there.
  const int32_t slaves = ecNet_ScanSlaves(kNetwork, nullptr);
  // A slave count of 1 or less, a negative one included, skips the loop and leaves the drive not
  // found.
  for (int32_t slave = 1; slave < slaves; ++slave) {
    // Zeroed before every call, so a slave whose record the SDK leaves unwritten cannot match on
    // what an earlier slave left behind.
    uint8_t record[sdk::kProductRecordSize] = {};
    ecSlv_GetProdInfo_A(kNetwork, slave, record, nullptr);
    if (sdk::ProductCodeOf(record) == cia402::kSixAxisProductCode) {
      int32_t error = 0;
      slave_index_ = slave;
      phys_addr_ = ecSlv_SlvIdx2PhysAddr(kNetwork, static_cast<uint16_t>(slave), &error);
      return;
    }
  }
}

int32_t SixAxisDrive::GetAxisCount() const {
  return slave_index_ != kNotFound ? cia402::kAxisCount : 0;
}

int32_t SixAxisDrive::GetDiCount() const {
  return slave_index_ != kNotFound ? cia402::kDigitalInputs : 0;
}

int32_t SixAxisDrive::GetDoCount() const {
  return slave_index_ != kNotFound ? cia402::kDigitalOutputs : 0;
}

// Gives 0xFFFF when the drive was not found, since kNotFound fits 16 bits unchanged.
uint16_t SixAxisDrive::GetSlaveIndex() const {
  return static_cast<uint16_t>(slave_index_);
}

uint16_t SixAxisDrive::GetPhysAddr() const {
  return static_cast<uint16_t>(phys_addr_);
}

std::optional<AxisOutputImage> SixAxisDrive::GetAxisOutputImage(int32_t index) const {
  if (!Found() || !IsAxisIndex(index)) return std::nullopt;
  uint8_t* buffer = ecSlv_OutPDO_GetBufPtr(kNetwork, Address16(), 0, 0);
  if (buffer == nullptr) return std::nullopt;
  return AxisOutputImage(buffer + RecordOffset(index));
}

std::optional<AxisInputImage> SixAxisDrive::GetAxisInputImage(int32_t index) const {
  // The index is checked before any pointer is formed: an offset for index 6 would lie past the
  // axis records.
  if (!Found() || !IsAxisIndex(index)) return std::nullopt;
  const uint8_t* buffer = ecSlv_InPDO_GetBufPtr(kNetwork, Address16(), 0, 0);
  if (buffer == nullptr) return std::nullopt;
  return AxisInputImage(buffer + RecordOffset(index));
}

const uint32_t* SixAxisDrive::GetInputImageWrites() const {
  if (!Found()) return nullptr;
  // Looked up by name: a controller library without the count lacks the name and still loads.
  const auto writes =
      reinterpret_cast<zsim_InputImageWrites_t>(SdkLibraryExport("zsim_InputImageWrites"));
  // Hands out the counter's address, not its value, so that a reader can load it before and after
  // its copy without another library call.
  return writes != nullptr ? writes(Address16()) : nullptr;
}

std::optional<DigitalOutputWord> SixAxisDrive::GetDoWord() const {
  if (!Found()) return std::nullopt;
  uint8_t* buffer = ecSlv_OutPDO_GetBufPtr(kNetwork, Address16(), 0, 0);
  if (buffer == nullptr) return std::nullopt;
  return DigitalOutputWord(buffer + cia402::kIoWordOffset);
}

std::optional<DigitalInputWord> SixAxisDrive::GetDiWord() const {
  if (!Found()) return std::nullopt;
  const uint8_t* buffer = ecSlv_InPDO_GetBufPtr(kNetwork, Address16(), 0, 0);
  if (buffer == nullptr) return std::nullopt;
  return DigitalInputWord(buffer + cia402::kIoWordOffset);
}
