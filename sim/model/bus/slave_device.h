// What a simulated slave device is to the simulated network: an identity, process data of fixed
// sizes that it exchanges once per bus cycle, and a CoE object dictionary reached by SDO. The
// network owns the AL state machine, the station address and the SDK's buffers; a device only sees
// private copies of its outputs and inputs, so it needs no synchronisation of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zsim {

enum class AlState : uint8_t {
  kNone = 0,
  kInit = 1,
  kPreOp = 2,
  kBootstrap = 3,
  kSafeOp = 4,
  kOp = 8
};

struct Identity {
  uint32_t vendor_id = 0;
  uint32_t product_code = 0;
  uint32_t revision = 0;
  uint32_t serial = 0;
};

struct CycleContext {
  uint64_t cycle = 0;            // number of this cycle since the device was loaded
  uint32_t cycle_micros = 1000;  // bus period
  AlState al_state = AlState::kInit;
  // True only in Op: the outputs are the master's and the device acts on them.
  bool outputs_valid() const { return al_state == AlState::kOp; }
};

class SlaveDevice {
 public:
  virtual ~SlaveDevice() = default;

  virtual Identity GetIdentity() const = 0;
  virtual std::size_t OutputSize() const = 0;
  virtual std::size_t InputSize() const = 0;

  // One bus cycle: outputs holds what the master sent (OutputSize bytes); the device advances its
  // physics by exactly one cycle and writes InputSize bytes of inputs, which the master takes from
  // SafeOp on.
  virtual void Cycle(const CycleContext& context, std::span<const uint8_t> outputs,
                     std::span<uint8_t> inputs) = 0;

  // CoE SDO upload: copies the object's bytes into the start of data, which may be larger than the
  // object (a smaller one is refused with 0x06070010). Returns 0 or a CoE abort code.
  virtual uint32_t SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) = 0;
  // CoE SDO download. Returns 0 or a CoE abort code.
  virtual uint32_t SdoDownload(uint16_t index, uint8_t sub, std::span<const uint8_t> data) = 0;

  // Runs after each cycle, outside the network's lock and possibly beside the next cycle's
  // preparations: slow work such as writing files, which must not hold the bus.
  virtual void AfterCycle() {}

  // The network moved the slave to another AL state (for example out of Op).
  virtual void OnAlStateChange(AlState from, AlState to) {
    (void)from;
    (void)to;
  }
};

}  // namespace zsim
