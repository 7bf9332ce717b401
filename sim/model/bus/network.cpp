/*
 * Runs the bus cycles and lets callers wait for their effects. Step advances the slaves one cycle
 * at a time under the mutex, then wakes the waiters. AL requests, SDO transfers and servo commands
 * leave their wish in shared state (the requested state, the mailbox, an output image) and sit in
 * AwaitLocked until a cycle has met it. However that wait ends, it returns with the mutex held, so
 * the caller can read the outcome and tidy up before anything else changes.
 */
#include "sim/model/bus/network.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "sim/model/bus/sdk_error_codes.h"
#include "sim/model/devices/single_axis_servo.h"

namespace zsim {

// These four members are const from here on, which is why calls that read only them, such as
// ScanSlaves and AxisSlave, take no lock.
Network::Network(NetworkTiming timing, std::vector<std::unique_ptr<SlaveNode>> slaves,
                 std::vector<AxisConfig> axes, NetworkFaults faults)
    : timing_(timing), slaves_(std::move(slaves)), axes_(std::move(axes)), faults_(faults) {}

// Takes the mutex anew for each cycle, so waiters and other calls get in between two cycles. If
// Close comes after two cycles of Step(5), the loop ends there and the result is 2.
uint32_t Network::Step(uint32_t cycles) {
  uint32_t run = 0;
  for (; run < cycles; ++run) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) break;
      RunCycleLocked();
    }
    cycle_done_.notify_all();
    for (const auto& node : slaves_) node->device().AfterCycle();
  }
  return run;
}

uint64_t Network::CycleCount() const {
  std::lock_guard lock(mutex_);
  return cycle_;
}

void Network::Close() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a waiter cannot test the flag, miss the notification and then sleep
    // until its deadline.
    closed_ = true;
  }
  cycle_done_.notify_all();
}

// The order within a slave matters: one that drops out now neither steps nor exchanges data any
// more, and a new AL state already governs this cycle's exchange. The mailbox comes after all
// slaves, so SDOs are judged by the states this cycle produced.
void Network::RunCycleLocked() {
  const uint64_t cycle = cycle_ + 1;
  for (const auto& node : slaves_) {
    node->DropOutIfDue(cycle);
    node->StepAlState(TargetState());
    node->ExchangeProcessData(cycle, timing_.cycle_micros);
  }
  if (!mailbox_.empty()) ServeMailboxLocked(cycle);
  cycle_ = cycle;
}

AlState Network::TargetState() const {
  if (requested_state_ == AlState::kOp && faults_.op_refused_error) return AlState::kSafeOp;
  return requested_state_;
}

template <typename Done>
bool Network::AwaitLocked(std::unique_lock<std::mutex>& lock, uint64_t micros, Done done) {
  if (timing_.mode == BusMode::kRealtime) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
    // Close has to end the sleep too, but only done() decides the result, so a request met before
    // the close still counts as met.
    cycle_done_.wait_until(lock, deadline, [&] { return closed_ || done(); });
    return done();
  }
  // Rounded up, so a wait is never shorter than asked: 2500 µs at a 1000 µs cycle gives 3 periods.
  // The cycle time must not be zero.
  const uint64_t periods = (micros + timing_.cycle_micros - 1) / timing_.cycle_micros;
  for (uint64_t waited = 0; !done(); ++waited) {
    if (closed_ || waited >= periods) return false;
    // Step locks the same mutex, directly here or through the host's hook, so holding it across
    // the call would deadlock. Each pass counts as one period, whether or not the hook ran a
    // cycle, which keeps the wait bounded.
    lock.unlock();
    if (WaitHook hook = wait_hook_.load()) {
      hook(timing_.cycle_micros);
    } else {
      Step(1);
    }
    lock.lock();
  }
  return true;
}

int32_t Network::ScanSlaves(int32_t& count) const {
  // A configured count changes only what the scan reports; index checks go on using the real
  // number of slaves.
  count = faults_.scan_count.value_or(static_cast<int32_t>(slaves_.size()));
  return 0;
}

int32_t Network::ProductRecord(int32_t slave, uint8_t* record16) const {
  if (slave < 0 || slave >= SlaveCount()) return sdk_error::kInvalidSlaveIndex;
  if (record16 == nullptr) return sdk_error::kInvalidArgument;
  std::lock_guard lock(mutex_);
  slaves_[static_cast<std::size_t>(slave)]->WriteProductRecord(record16);
  return 0;
}

int32_t Network::StationAddress(int32_t slave, uint16_t& address) const {
  if (slave < 0 || slave >= SlaveCount()) return sdk_error::kInvalidSlaveIndex;
  address = slaves_[static_cast<std::size_t>(slave)]->station_address();
  return 0;
}

int32_t Network::AlStateValue(int32_t slave, int32_t& value) const {
  if (slave < 0 || slave >= SlaveCount()) return sdk_error::kInvalidSlaveIndex;
  std::lock_guard lock(mutex_);
  value = slaves_[static_cast<std::size_t>(slave)]->AlStateValue();
  return 0;
}

int32_t Network::AlStatusCode(int32_t slave, uint16_t& code) const {
  if (slave < 0 || slave >= SlaveCount()) return sdk_error::kInvalidSlaveIndex;
  std::lock_guard lock(mutex_);
  code = slaves_[static_cast<std::size_t>(slave)]->al_status_code();
  return 0;
}

// One lost or refusing slave fails the request at once, even while others are still walking; the
// first such slave in topology order picks the error.
Network::Progress Network::AlRequestProgressLocked(AlState target, int32_t& error) const {
  bool all_there = true;
  for (const auto& node : slaves_) {
    if (node->dropped_out()) {
      error = sdk_error::kSlaveLost;
      return Progress::kFailed;
    }
    if (node->refused()) {
      error = sdk_error::kAlStateRefused;
      return Progress::kFailed;
    }
    all_there = all_there && node->al_state() == TargetState();
  }
  if (!all_there) return Progress::kPending;
  // Slaves were compared with TargetState(), which is SafeOp in this case, so the configured error
  // is reported only once they have all arrived there.
  if (target == AlState::kOp && faults_.op_refused_error) {
    error = *faults_.op_refused_error;
    return Progress::kFailed;
  }
  return Progress::kDone;
}

int32_t Network::RequestAlState(int32_t state) {
  AlState target;
  switch (state) {
    case 1:
      target = AlState::kInit;
      break;
    case 2:
      target = AlState::kPreOp;
      break;
    case 4:
      target = AlState::kSafeOp;
      break;
    case 8:
      target = AlState::kOp;
      break;
    default:
      return sdk_error::kInvalidArgument;
  }
  std::unique_lock lock(mutex_);
  if (closed_) return sdk_error::kDeviceNotLoaded;
  requested_state_ = target;
  // Has to precede the wait, whose first progress check already fails on a slave that reports a
  // refusal.
  for (const auto& node : slaves_) node->ClearRefusal();
  int32_t error = 0;
  // Done covers failure as well as success, with error telling them apart. The milliseconds are
  // widened to 64 bits before the multiplication, which could overflow 32 bits.
  const bool settled = AwaitLocked(lock, uint64_t{timing_.al_timeout_ms} * 1000, [&] {
    return AlRequestProgressLocked(target, error) != Progress::kPending;
  });
  if (!settled) return closed_ ? sdk_error::kDeviceNotLoaded : sdk_error::kAlStateTimeout;
  return error;
}

// Looks up by position, not by asking the nodes: 0x1003 is index 2. The slaves must therefore be
// numbered without gaps from kFirstStationAddress in topology order.
SlaveNode* Network::NodeAt(uint16_t station_address) const {
  if (station_address < kFirstStationAddress) return nullptr;
  const std::size_t index = station_address - kFirstStationAddress;
  return index < slaves_.size() ? slaves_[index].get() : nullptr;
}

// The request lives on this stack frame and the mailbox holds only a pointer to it, so it must be
// out of the mailbox before the function returns. ServeMailboxLocked removes it when it answers;
// otherwise the time-out path below does.
int32_t Network::TransferSdo(uint16_t station_address, uint16_t index, uint8_t sub, bool upload,
                             uint8_t* data, std::size_t size) {
  SdoRequest request;
  if (data == nullptr || size == 0 || size > sizeof(request.data)) {
    return sdk_error::kInvalidArgument;
  }
  std::unique_lock lock(mutex_);
  if (closed_) return sdk_error::kDeviceNotLoaded;
  SlaveNode* node = NodeAt(station_address);
  if (node == nullptr) return sdk_error::kUnknownPhysicalAddress;
  if (node->dropped_out()) return sdk_error::kSlaveLost;
  if (node->al_state() == AlState::kInit) {
    return static_cast<int32_t>(cia402::abort_code::kDeviceState);
  }
  request.node = node;
  request.index = index;
  request.sub = sub;
  request.upload = upload;
  request.size = size;
  const SdoFaultKind fault = node->SdoFaultFor(index, sub, upload, request.forced_abort);
  request.never_answered = fault == SdoFaultKind::kTimeout;
  // Copied before the wait releases the mutex, so the cycle that serves the request never touches
  // the caller's memory.
  if (!upload) std::memcpy(request.data, data, size);
  // One transfer at a time per mailbox: a second one starts its latency when the first is done.
  request.due_cycle = std::max(cycle_, node->mailbox_free_at) + timing_.sdo_latency_cycles;
  // With cycle_ at 10, the mailbox busy until 12 and a latency of 3, this request is due at 15 and
  // the next one to the same slave at 18.
  node->mailbox_free_at = request.due_cycle;
  mailbox_.push_back(&request);

  AwaitLocked(lock, uint64_t{timing_.sdo_timeout_ms} * 1000, [&] { return request.done; });
  if (!request.done) {
    // Still under the mutex, so no cycle can write to the request once this frame is gone.
    std::erase(mailbox_, &request);
    return closed_ ? sdk_error::kDeviceNotLoaded
                   : static_cast<int32_t>(cia402::abort_code::kTimeout);
  }
  // On failure the caller's buffer is left as it was.
  if (request.result == 0 && upload) std::memcpy(data, request.data, size);
  return request.result;
}

// Answers the requests that are due and removes them; Step's notification then wakes their
// callers. Drop-out and AL state are checked again here because both may have changed since the
// request was queued.
void Network::ServeMailboxLocked(uint64_t cycle) {
  std::erase_if(mailbox_, [cycle](SdoRequest* request) {
    // A request that is never answered stays queued until its caller times out or the network
    // closes.
    if (request->never_answered || request->due_cycle > cycle) return false;
    SlaveNode& node = *request->node;
    uint32_t result = 0;
    if (node.dropped_out()) {
      request->result = sdk_error::kSlaveLost;
    } else {
      if (node.al_state() == AlState::kInit) {
        // A forced abort comes before the device is asked, so an aborted download changes nothing
        // in it.
        result = cia402::abort_code::kDeviceState;
      } else if (request->forced_abort != 0) {
        result = request->forced_abort;
      } else if (request->upload) {
        // Uploads go through the node, which may replace identity values; downloads go straight to
        // the device.
        result = node.SdoUpload(request->index, request->sub,
                                std::span<uint8_t>(request->data, request->size));
      } else {
        result = node.device().SdoDownload(request->index, request->sub,
                                           std::span<const uint8_t>(request->data, request->size));
      }
      request->result = static_cast<int32_t>(result);
    }
    request->done = true;
    return true;
  });
}

int32_t Network::ReadSdo(uint16_t station_address, uint16_t index, uint8_t sub,
                         std::span<uint8_t> data) {
  return TransferSdo(station_address, index, sub, true, data.data(), data.size());
}

int32_t Network::WriteSdo(uint16_t station_address, uint16_t index, uint8_t sub,
                          std::span<const uint8_t> data) {
  // The request keeps its own copy; the caller's bytes are only read.
  return TransferSdo(station_address, index, sub, false, const_cast<uint8_t*>(data.data()),
                     data.size());
}

uint8_t* Network::InputBuffer(uint16_t station_address) {
  SlaveNode* node = NodeAt(station_address);
  return node != nullptr ? node->sdk_inputs() : nullptr;
}

const uint32_t* Network::InputBufferWrites(uint16_t station_address) {
  SlaveNode* node = NodeAt(station_address);
  return node != nullptr ? node->sdk_input_writes() : nullptr;
}

uint8_t* Network::OutputBuffer(uint16_t station_address) {
  SlaveNode* node = NodeAt(station_address);
  return node != nullptr ? node->sdk_outputs() : nullptr;
}

std::vector<uint8_t> Network::AxisList() const {
  std::vector<uint8_t> list;
  list.reserve(axes_.size());
  for (const AxisConfig& axis : axes_) list.push_back(axis.axis);
  return list;
}

int32_t Network::AxisSlave(int32_t axis, int32_t& slave) const {
  for (const AxisConfig& entry : axes_) {
    if (entry.axis != axis) continue;
    // A known axis without a slave gets its own error, and slave is written only on success.
    if (entry.slave == kNoSlave) return sdk_error::kAxisWithoutSlave;
    slave = entry.slave;
    return 0;
  }
  return sdk_error::kUnknownAxis;
}

// Writes the control word into the SDK's output image, where the next exchange picks it up, and
// then watches the status word the device returns. An axis already in the wanted state succeeds
// without waiting for a cycle.
int32_t Network::SetServo(int32_t axis, bool on) {
  int32_t slave = kNoSlave;
  if (int32_t error = AxisSlave(axis, slave); error != 0) return error;
  std::unique_lock lock(mutex_);
  if (closed_) return sdk_error::kDeviceNotLoaded;
  SlaveNode& node = *slaves_[static_cast<std::size_t>(slave)];
  if (node.dropped_out()) return sdk_error::kSlaveLost;
  if (node.al_state() != AlState::kOp) return sdk_error::kSlaveNotOperational;
  uint8_t* outputs = node.sdk_outputs();
  if (outputs == nullptr || node.device_inputs().size() < 2) return sdk_error::kNoProcessData;
  using cia402::PowerState;
  pdo::Store<uint16_t>(outputs, SingleAxisServo::kControlWordOffset,
                       on ? cia402::cw::kEnableOperationCommand : uint16_t{0x0006});
  // A slave that drops out freezes its status word; the wait ends there rather than at the bound.
  const bool settled = AwaitLocked(lock, uint64_t{kServoTimeoutMs} * 1000, [&] {
    if (node.dropped_out()) return true;
    const uint16_t status =
        pdo::Load<uint16_t>(node.device_inputs().data(), SingleAxisServo::kStatusWordOffset);
    // Switching off is complete in any power state other than operation enabled, not in one
    // particular state.
    return (cia402::DecodePowerState(status) == PowerState::kOperationEnabled) == on;
  });
  // Tested before settled, because the wait also reports true when the slave drops out.
  if (node.dropped_out()) return sdk_error::kSlaveLost;
  if (settled) return 0;
  return closed_ ? sdk_error::kDeviceNotLoaded : sdk_error::kServoTimeout;
}

}  // namespace zsim
