// One slave on the simulated bus as the master sees it: the device, its station address, its AL
// state machine, the SDK-side process-data buffers that the program reads and writes in place,
// and the faults injected into it. Everything here runs under the network's lock; only the two
// buffers are also touched by the program's threads, always through the pdo:: helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/model/bus/shared_image.h"
#include "sim/model/bus/slave_device.h"
#include "sim/model/configuration/sim_config.h"

namespace zsim {

// The AL state value as the SDK reports it: bits 0-3 the state, bit 4 the slave's error flag.
inline constexpr int32_t kAlErrorFlag = 0x10;
// How long a slave in Op waits for the master's outputs before it falls back to SafeOp.
inline constexpr uint32_t kSyncManagerWatchdogMicros = 100000;

enum class SdoFaultKind { kNone, kAbort, kTimeout };

class SlaveNode {
 public:
  SlaveNode(std::unique_ptr<SlaveDevice> device, SlaveType type, uint16_t station_address,
            const IdentityOverride& identity, SlaveFaults faults);

  SlaveDevice& device() { return *device_; }
  SlaveType type() const { return type_; }
  uint16_t station_address() const { return station_address_; }
  // The device's identity with the configuration's overrides applied.
  Identity identity() const;
  // The 16-byte product record: vendor id, product code, revision, serial, each u32 little-endian.
  void WriteProductRecord(uint8_t* record16) const;

  AlState al_state() const { return al_state_; }
  int32_t AlStateValue() const;
  bool dropped_out() const { return dropped_out_; }
  // True once the slave declined a transition above its highest state since the last request.
  bool refused() const { return refused_; }
  // The AL status code (register 0x0134) of the last refusal, 0 when none; a refusal also sets the
  // error flag, until the master's next request acknowledges it.
  uint16_t al_status_code() const { return al_status_code_; }
  AlState highest_state() const;

  // The program's buffers; null when the slave has no such process data or the fault removes it.
  uint8_t* sdk_outputs() { return sdk_outputs_.data(); }
  uint8_t* sdk_inputs() { return sdk_inputs_.data(); }
  // The count of the bus's writes of sdk_inputs() (SharedImage::write_count); null with no inputs.
  const uint32_t* sdk_input_writes() const {
    return sdk_inputs_.empty() ? nullptr : sdk_inputs_.write_count();
  }
  // What the device produced last cycle, whatever the state and the buffers.
  const std::vector<uint8_t>& device_inputs() const { return inputs_; }

  // Bus side, one call per cycle each.
  void ClearRefusal() {
    refused_ = false;
    al_status_code_ = 0;
  }
  // Moves one state toward target (never above the highest state the slave reaches).
  void StepAlState(AlState target);
  void ExchangeProcessData(uint64_t cycle, uint32_t cycle_micros);
  // Drops out when the configured cycle has come; true if it did now.
  bool DropOutIfDue(uint64_t cycle);

  // The device's SDO upload, with the identity object 0x1018 answering the configured identity.
  uint32_t SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data);

  SdoFaultKind SdoFaultFor(uint16_t index, uint8_t sub, bool upload, uint32_t& abort_code) const;

  // Where the slave's mailbox is free again (cycle number), for serialising SDO transfers.
  uint64_t mailbox_free_at = 0;

 private:
  void ChangeState(AlState to);

  std::unique_ptr<SlaveDevice> device_;
  SlaveType type_;
  uint16_t station_address_;
  IdentityOverride identity_override_;
  SlaveFaults faults_;
  AlState al_state_ = AlState::kInit;
  bool dropped_out_ = false;
  bool refused_ = false;
  uint16_t al_status_code_ = 0;
  uint64_t cycles_without_outputs_ = 0;
  std::vector<uint8_t> outputs_;  // private copies handed to the device
  std::vector<uint8_t> inputs_;
  SharedImage sdk_outputs_;
  SharedImage sdk_inputs_;
};

}  // namespace zsim
