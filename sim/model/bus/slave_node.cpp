/*
 * Plays one slave's part on the bus: it walks the AL state, moves process data between the SDK's
 * shared images and the device's private buffers, and injects the configured faults. In each cycle
 * the network calls DropOutIfDue, StepAlState and ExchangeProcessData in that order, with its
 * mutex held; nothing here locks. The three work on the same AL state, status code and drop-out
 * flag, and a slave that has dropped out ignores the latter two calls.
 */
#include "sim/model/bus/slave_node.h"

#include "cia402/pdo_field.h"

namespace zsim {
namespace {

constexpr uint16_t kInvalidRequestedStateChange = 0x0011;
constexpr uint16_t kSyncManagerWatchdog = 0x001B;

// The AL values 1, 2, 4 and 8 are not evenly spaced; ranks 1 to 4 make neighbouring states differ
// by one, so StepAlState can add or subtract 1. Bootstrap is not part of the walk and ranks 0,
// like kNone.
int Rank(AlState state) {
  switch (state) {
    case AlState::kInit:
      return 1;
    case AlState::kPreOp:
      return 2;
    case AlState::kSafeOp:
      return 3;
    case AlState::kOp:
      return 4;
    default:
      return 0;
  }
}

AlState StateOfRank(int rank) {
  switch (rank) {
    case 1:
      return AlState::kInit;
    case 2:
      return AlState::kPreOp;
    case 3:
      return AlState::kSafeOp;
    case 4:
      return AlState::kOp;
    default:
      return AlState::kNone;
  }
}

// An upload is a read, so a fault that is not for reads matches when upload is false.
bool Matches(const SdoFault& fault, uint16_t index, uint8_t sub, bool upload) {
  const bool direction =
      fault.direction == SdoDirection::kBoth || (fault.direction == SdoDirection::kRead) == upload;
  return direction && fault.index == index && (fault.sub == kAnySubIndex || fault.sub == sub);
}

}  // namespace

// The initialisers read device_ and faults_ because the parameters have already been moved from,
// so both members must be declared before the buffers. A missing-buffer fault empties only the
// SDK's image; the device still gets buffers of full size.
SlaveNode::SlaveNode(std::unique_ptr<SlaveDevice> device, SlaveType type, uint16_t station_address,
                     const IdentityOverride& identity, SlaveFaults faults)
    : device_(std::move(device)),
      type_(type),
      station_address_(station_address),
      identity_override_(identity),
      faults_(std::move(faults)),
      outputs_(device_->OutputSize()),
      inputs_(device_->InputSize()),
      sdk_outputs_(faults_.no_output_buffer ? 0 : device_->OutputSize()),
      sdk_inputs_(faults_.no_input_buffer ? 0 : device_->InputSize()) {}

// Each field is overridden on its own; those without an override keep the device's value.
Identity SlaveNode::identity() const {
  Identity identity = device_->GetIdentity();
  identity.vendor_id = identity_override_.vendor_id.value_or(identity.vendor_id);
  identity.product_code = identity_override_.product_code.value_or(identity.product_code);
  identity.revision = identity_override_.revision.value_or(identity.revision);
  identity.serial = identity_override_.serial.value_or(identity.serial);
  return identity;
}

void SlaveNode::WriteProductRecord(uint8_t* record16) const {
  const Identity id = identity();
  const uint32_t fields[4] = {id.vendor_id, id.product_code, id.revision, id.serial};
  for (std::size_t i = 0; i < 4; ++i) pdo::Store<uint32_t>(record16, 4 * i, fields[i]);
}

int32_t SlaveNode::AlStateValue() const {
  // Internally the state is Init after a drop-out, but the master is shown no state at all, with
  // the error flag set.
  if (dropped_out_) return static_cast<int32_t>(AlState::kNone) | kAlErrorFlag;
  const bool error = faults_.error_flag || al_status_code_ != 0;
  return static_cast<int32_t>(al_state_) | (error ? kAlErrorFlag : 0);
}

AlState SlaveNode::highest_state() const {
  return faults_.max_state.value_or(AlState::kOp);
}

void SlaveNode::ChangeState(AlState to) {
  const AlState from = al_state_;
  al_state_ = to;
  device_->OnAlStateChange(from, to);
}

// Moves one rank per call, so Init to Op takes three cycles. With a highest state of PreOp, a walk
// from Init reaches PreOp in the first cycle and is refused in the second, staying in PreOp with
// status 0x0011.
void SlaveNode::StepAlState(AlState target) {
  if (dropped_out_ || al_state_ == target) return;
  const int rank = Rank(al_state_);
  const int next = Rank(target) > rank ? rank + 1 : rank - 1;
  // After its watchdog fired, the slave stays below Op until the master acknowledges.
  if (al_status_code_ == kSyncManagerWatchdog && next > Rank(AlState::kSafeOp)) return;
  if (next > Rank(highest_state())) {
    refused_ = true;
    al_status_code_ = kInvalidRequestedStateChange;
    return;
  }
  ChangeState(StateOfRank(next));
}

// The device runs in every AL state, but its inputs reach the SDK's image only in SafeOp and Op;
// in other states the image keeps its last content.
void SlaveNode::ExchangeProcessData(uint64_t cycle, uint32_t cycle_micros) {
  if (dropped_out_) return;
  // The limit is the last good cycle: with 100, outputs are first missing in cycle 101. The device
  // then goes on seeing the last values copied.
  const bool outputs_lost =
      faults_.outputs_lost_after_cycles && cycle > *faults_.outputs_lost_after_cycles;
  if (!outputs_lost && !sdk_outputs_.empty()) sdk_outputs_.CopyTo(outputs_.data());
  if (outputs_lost && al_state_ == AlState::kOp) {
    // The SyncManager watchdog: no outputs for its time, and the slave drops to SafeOp.
    if (++cycles_without_outputs_ * cycle_micros >= kSyncManagerWatchdogMicros) {
      // The network may still be asking for Op, and this code is what stops StepAlState from
      // raising the slave again in the next cycle.
      al_status_code_ = kSyncManagerWatchdog;
      ChangeState(AlState::kSafeOp);
    }
  } else {
    cycles_without_outputs_ = 0;
  }
  // Built after the watchdog check, so a slave that has just fallen to SafeOp runs this very cycle
  // with its outputs no longer valid.
  const CycleContext context{cycle, cycle_micros, al_state_};
  device_->Cycle(context, outputs_, inputs_);
  if (!sdk_inputs_.empty() && (al_state_ == AlState::kSafeOp || al_state_ == AlState::kOp)) {
    sdk_inputs_.CopyFrom(inputs_.data());
  }
}

// With a limit of 50 the slave still takes part in cycle 50 and is gone from 51 on. Returns true
// only in the cycle in which it drops out.
bool SlaveNode::DropOutIfDue(uint64_t cycle) {
  if (dropped_out_ || !faults_.drop_out_after_cycles || cycle <= *faults_.drop_out_after_cycles) {
    return false;
  }
  dropped_out_ = true;
  // The device itself falls back to Init when its watchdog sees no more frames.
  if (al_state_ != AlState::kInit) ChangeState(AlState::kInit);
  return true;
}

// Keeps the identity object in step with WriteProductRecord, so both show the overridden values.
// Sub-index 0 and buffers under four bytes are left to the device.
uint32_t SlaveNode::SdoUpload(uint16_t index, uint8_t sub, std::span<uint8_t> data) {
  constexpr uint16_t kIdentityObject = 0x1018;
  if (index == kIdentityObject && sub >= 1 && sub <= 4 && data.size() >= 4) {
    // The device answers first, so that its aborts and access rules stand.
    if (const uint32_t abort = device_->SdoUpload(index, sub, data); abort != 0) return abort;
    const Identity id = identity();
    const uint32_t fields[4] = {id.vendor_id, id.product_code, id.revision, id.serial};
    pdo::Store<uint32_t>(data.data(), 0, fields[sub - 1]);
    return 0;
  }
  return device_->SdoUpload(index, sub, data);
}

// Time-outs are searched first and win over aborts for the same object; within a list the first
// match counts. abort_code is written only for an abort, so the caller must set it beforehand.
SdoFaultKind SlaveNode::SdoFaultFor(uint16_t index, uint8_t sub, bool upload,
                                    uint32_t& abort_code) const {
  for (const SdoFault& fault : faults_.sdo_timeouts) {
    if (Matches(fault, index, sub, upload)) return SdoFaultKind::kTimeout;
  }
  for (const SdoFault& fault : faults_.sdo_aborts) {
    if (Matches(fault, index, sub, upload)) {
      abort_code = fault.abort_code;
      return SdoFaultKind::kAbort;
    }
  }
  return SdoFaultKind::kNone;
}

}  // namespace zsim
