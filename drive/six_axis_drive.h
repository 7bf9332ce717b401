// The program's handle on the six-axis CiA 402 drive: found on the bus by its product code, driven
// through its process image in the SDK's per-slave buffers and through its object dictionary by CoE
// SDO. Every operation reports through its result (1 success, 0 failure) and an optional error
// word.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"

// The SDO operations hand the SDK the first bytes of a 32-bit value as its low-order bytes, and a
// caller's variable receives an object's bytes in its first bytes: both need a little-endian host.
static_assert(std::endian::native == std::endian::little,
              "the drive's SDO transfers rely on a little-endian host");

// Error codes of the drive operations, besides the SDK's own codes that they pass on.
inline constexpr int32_t ErrDriveNotFound = -700010;
inline constexpr int32_t ErrOutImage = -700030;
inline constexpr int32_t ErrInImage = -700031;
inline constexpr int32_t ErrBitRange = -700040;
inline constexpr int32_t ErrModeTimeout = -700300;

// How long a mode change may take to show in the mode display before it fails with ErrModeTimeout.
inline constexpr uint32_t kModeTimeoutMillis = 1000;

// One axis's 11-byte record in the drive's output image. The record lies unaligned in a buffer that
// the SDK sends cyclically from another thread, so it is a view whose fields go byte by byte
// through pdo::Load/Store; a value written goes out with a following cycle.
class AxisOutputImage {
 public:
  explicit AxisOutputImage(uint8_t* record) : record_(record) {}

  uint16_t ControlWord() const { return pdo::Load<uint16_t>(record_, cia402::out::kControlWord); }
  void SetControlWord(uint16_t value) const {
    pdo::Store<uint16_t>(record_, cia402::out::kControlWord, value);
  }
  int32_t TargetPosition() const {
    return pdo::Load<int32_t>(record_, cia402::out::kTargetPosition);
  }
  void SetTargetPosition(int32_t value) const {
    pdo::Store<int32_t>(record_, cia402::out::kTargetPosition, value);
  }
  int32_t TargetVelocity() const {
    return pdo::Load<int32_t>(record_, cia402::out::kTargetVelocity);
  }
  void SetTargetVelocity(int32_t value) const {
    pdo::Store<int32_t>(record_, cia402::out::kTargetVelocity, value);
  }
  int8_t ModeOfOperation() const {
    return pdo::Load<int8_t>(record_, cia402::out::kModeOfOperation);
  }
  void SetModeOfOperation(int8_t value) const {
    pdo::Store<int8_t>(record_, cia402::out::kModeOfOperation, value);
  }

  // Read-modify-write of the control word: sets or clears the bits of mask, leaves the others.
  void SetControlBits(uint16_t mask) const {
    SetControlWord(static_cast<uint16_t>(ControlWord() | mask));
  }
  void ClearControlBits(uint16_t mask) const {
    SetControlWord(static_cast<uint16_t>(ControlWord() & ~mask));
  }

  uint8_t* Address() const { return record_; }

 private:
  uint8_t* record_;
};

// One axis's 11-byte record in the drive's input image, rewritten by the SDK every cycle. Bytes 2-9
// carry the feedback position and velocity: the panel's fields read them by SDO, as always; the
// scope, and vexo-drive's state, watch, waits, expect and record, take them here, from the image,
// without a bus transfer.
class AxisInputImage {
 public:
  explicit AxisInputImage(const uint8_t* record) : record_(record) {}

  uint16_t StatusWord() const { return pdo::Load<uint16_t>(record_, cia402::in::kStatusWord); }
  int8_t ModeOfOperationDisplay() const {
    return pdo::Load<int8_t>(record_, cia402::in::kModeDisplay);
  }
  int32_t PositionActual() const {
    return pdo::Load<int32_t>(record_, cia402::in::kPositionActual);
  }
  int32_t VelocityActual() const {
    return pdo::Load<int32_t>(record_, cia402::in::kVelocityActual);
  }

  const uint8_t* Address() const { return record_; }

 private:
  const uint8_t* record_;
};

// The 16-bit digital-output word after the six output records.
class DigitalOutputWord {
 public:
  explicit DigitalOutputWord(uint8_t* word) : word_(word) {}

  uint16_t Value() const { return pdo::Load<uint16_t>(word_, 0); }
  void SetValue(uint16_t value) const { pdo::Store<uint16_t>(word_, 0, value); }

  const uint8_t* Address() const { return word_; }

 private:
  uint8_t* word_;
};

// The 16-bit digital-input word after the six input records.
class DigitalInputWord {
 public:
  explicit DigitalInputWord(const uint8_t* word) : word_(word) {}

  uint16_t Value() const { return pdo::Load<uint16_t>(word_, 0); }

  const uint8_t* Address() const { return word_; }

 private:
  const uint8_t* word_;
};

// Nonzero when more than limit milliseconds have passed since start (both from timeGetTime),
// bridging the wrap of the 32-bit millisecond counter.
int32_t IsTimeOut(uint32_t start, uint32_t limit);

class SixAxisDrive {
 public:
  // Searches the network for the drive; the outcome is fixed for the object's life.
  SixAxisDrive();

  // Identity and counts.
  int32_t GetAxisCount() const;
  int32_t GetDiCount() const;
  int32_t GetDoCount() const;
  uint16_t GetSlaveIndex() const;
  uint16_t GetPhysAddr() const;

  // The records and I/O words, located anew on every call (the SDK is asked each time). None when
  // the drive was not found, the SDK gives no buffer, or the axis index lies outside 0-5.
  std::optional<AxisOutputImage> GetAxisOutputImage(int32_t index) const;
  std::optional<AxisInputImage> GetAxisInputImage(int32_t index) const;
  // The count of the bus's writes of the input image, where the controller library keeps one for
  // its readers (the simulated controller does: odd while a write is under way); else null. Valid
  // as long as the input image.
  const uint32_t* GetInputImageWrites() const;
  std::optional<DigitalOutputWord> GetDoWord() const;
  std::optional<DigitalInputWord> GetDiWord() const;

  // Status word and digital I/O. The single-bit operations take any bit 0-15 of their 16-bit word
  // (ErrBitRange beyond it); the multi-bit ones keep within the channels (16 in, 12 out).
  int32_t StGetMotFlag(int32_t axis, uint16_t* status, int32_t* err) const;
  int32_t DiGetOne(int32_t bit, int32_t* err) const;
  uint16_t DiGetMulti(int32_t first, int32_t count, int32_t* err) const;
  int32_t DoGetOne(int32_t bit, int32_t* err) const;
  uint16_t DoGetMulti(int32_t first, int32_t count, int32_t* err) const;
  int32_t DoPutOne(int32_t bit, int32_t on, int32_t* err) const;
  int32_t DoPutMulti(int32_t first, int32_t count, uint16_t value, int32_t* err) const;

  // Object dictionary, by CoE SDO. Per-axis objects of axis n lie at index + (n - 1) * 0x800.
  // Every transfer has the size of its object's type in the object table, checked at compile time
  // against the caller's variable (a getter's has to hold that type) and the 32-bit value of a
  // setter (whose low-order bytes go out).
  int32_t SetSpeedEnv(int32_t axis, int32_t velocity, int32_t acceleration, int32_t deceleration,
                      int32_t* err) const;
  int32_t GetSpeedEnv(int32_t axis, int32_t* velocity, int32_t* acceleration, int32_t* deceleration,
                      int32_t* err) const;
  int32_t SetMaxSpeed(int32_t axis, int32_t value, int32_t* err) const;
  int32_t GetMaxSpeed(int32_t axis, int32_t* value, int32_t* err) const;
  int32_t GetTargetVelocity(int32_t axis, int32_t* value, int32_t* err) const;
  int32_t SetHomeMode(int32_t axis, int32_t method, int32_t* err) const;
  int32_t GetHomeMode(int32_t axis, int16_t* method, int32_t* err) const;
  int32_t SetHomeSpeedEnv(int32_t axis, int32_t switch_speed, int32_t zero_speed,
                          int32_t acceleration, int32_t* err) const;
  int32_t GetHomeSpeedEnv(int32_t axis, int32_t* switch_speed, int32_t* zero_speed,
                          int32_t* acceleration, int32_t* err) const;
  int32_t StGetPosition(int32_t axis, int32_t feedback, int32_t* value, int32_t* err) const;
  int32_t StGetCurSpeed(int32_t axis, int32_t feedback, int32_t* value, int32_t* err) const;
  int32_t SetPolarity(int32_t axis, int32_t value, int32_t* err) const;
  int32_t GetPolarity(int32_t axis, uint8_t* value, int32_t* err) const;
  // The drive's last fault or warning (0x603F, a CiA 402 error code).
  int32_t GetErrorCode(int32_t axis, uint16_t* code, int32_t* err) const;
  int32_t SetSoftLimit(int32_t axis, int32_t maximum, int32_t value, int32_t* err) const;
  int32_t GetSoftLimit(int32_t axis, int32_t maximum, int32_t* value, int32_t* err) const;
  int32_t GetObj2022(int32_t sub, uint8_t* value, int32_t* err) const;
  int32_t SetObj2010(int32_t sub, int32_t selector, int32_t value, int32_t* err) const;
  int32_t GetObj2010(int32_t sub, int32_t selector, uint16_t* value, int32_t* err) const;
  int32_t SetObj2012(int32_t sub, int32_t value, int32_t* err) const;
  int32_t GetObj2012(int32_t sub, uint16_t* value, int32_t* err) const;
  int32_t SetObj2015(int32_t sub, int32_t value, int32_t* err) const;
  int32_t GetObj2015(int32_t sub, uint8_t* value, int32_t* err) const;
  int32_t SetObj200A(int32_t n, int32_t value, int32_t* err) const;
  int32_t GetObj200A(int32_t n, uint16_t* value, int32_t* err) const;
  int32_t SetObj200B(int32_t n, int32_t value, int32_t* err) const;
  int32_t GetObj200B(int32_t n, uint8_t* value, int32_t* err) const;
  // Selector zero: 4 bytes of 0x2030; nonzero: 2 bytes of 0x2031 into the low bytes of *value.
  int32_t GetObj2030(int32_t n, int32_t selector, int32_t* value, int32_t* err) const;
  int32_t PulseObj2032(int32_t n, int32_t selector, int32_t* err) const;
  // Reads the 8 bytes of the software version into buffer; no terminating zero is added.
  int32_t GetSwVersion(char* buffer, int32_t* err) const;
  int32_t PulseObj20F0(int32_t* err) const;

  // Motion commands through the process image.
  int32_t SetSvon(int32_t axis, int32_t on, int32_t* err) const;
  int32_t GetSvon(int32_t axis, int32_t* err) const;
  int32_t MoveStart(int32_t axis, int32_t distance, int32_t* err) const;
  int32_t MoveToStart(int32_t axis, int32_t position, int32_t* err) const;
  int32_t VMoveStart(int32_t axis, int32_t* err) const;
  int32_t HomeMoveStart(int32_t axis, int32_t* err) const;
  int32_t Stop(int32_t axis, int32_t* err) const;
  int32_t EmgStop(int32_t axis, int32_t* err) const;
  // A rising edge of control-word bit 7; the drive leaves fault for switch on disabled when the
  // cause is gone. The high level is held until the status word shows the drive out of fault, at
  // most half a second, and ends low.
  int32_t FaultReset(int32_t axis, int32_t* err) const;
  int32_t SetTargetVelocity(int32_t axis, int32_t velocity, int32_t* err) const;

 private:
  bool Found() const { return phys_addr_ != kNotFound; }
  uint16_t Address16() const { return static_cast<uint16_t>(phys_addr_); }
  int32_t StartPositionMove(int32_t axis, int32_t target, bool relative, int32_t* err) const;
  // The start of every command: the axis's output record, or none with ErrOutImage reported.
  std::optional<AxisOutputImage> CommandRecord(int32_t axis, int32_t* err) const;
  // The same for SetSvon and GetSvon, which first clear the code and test for the drive.
  std::optional<AxisOutputImage> ServoRecord(int32_t axis, int32_t* err) const;
  bool ChangeMode(int32_t index, const AxisOutputImage& out, int8_t mode, int32_t* err) const;

  static constexpr int32_t kNotFound = 0xFFFF;

  int32_t slave_index_ = kNotFound;
  int32_t phys_addr_ = kNotFound;
};
