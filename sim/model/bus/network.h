// The simulated EtherCAT network of one controller: its slaves, the bus cycle that exchanges their
// process data and walks their AL states, the CoE mailbox, and the SDK's motion layer for its own
// single-axis servos.
//
// Who runs the cycles: in real-time mode a BusThread calls Step(1) on absolute deadlines; in
// stepped mode only Step runs them (a test, or the host's virtual clock through zsim_Step).
// Blocking calls (AL state request, SDO transfer, servo on) wait for cycles: in real time on a
// condition variable until a deadline; in stepped mode by calling the host's wait hook once per
// cycle period (the host advances its clock, which steps the bus), or by stepping the bus
// themselves when no hook is set. Every wait is bounded.
//
// Calls return 0 or an error code: an SDK error (sdk_error::) or, for SDO transfers, the CoE
// abort code. All model state is guarded by one mutex, held while a cycle runs and never while
// waiting.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "sim/model/bus/slave_node.h"
#include "sim/model/configuration/sim_config.h"

namespace zsim {

using WaitHook = void (*)(uint32_t micros);

struct NetworkTiming {
  BusMode mode = BusMode::kStepped;
  uint32_t cycle_micros = 1000;
  uint32_t sdo_latency_cycles = 3;
  uint32_t sdo_timeout_ms = 1000;
  uint32_t al_timeout_ms = 2000;
};

class Network {
 public:
  static constexpr uint16_t kFirstStationAddress = 0x1001;
  static constexpr uint32_t kServoTimeoutMs = 1000;

  Network(NetworkTiming timing, std::vector<std::unique_ptr<SlaveNode>> slaves,
          std::vector<AxisConfig> axes, NetworkFaults faults);
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  const NetworkTiming& timing() const { return timing_; }

  // The bus. Step runs cycles now and returns how many ran (0 once closed).
  uint32_t Step(uint32_t cycles);
  uint64_t CycleCount() const;
  void SetWaitHook(WaitHook hook) { wait_hook_.store(hook); }
  // Fails every waiting and later blocking call; the bus runs no more cycles.
  void Close();

  // Slaves. slave is the index in the topology (0 upward).
  int32_t ScanSlaves(int32_t& count) const;
  int SlaveCount() const { return static_cast<int>(slaves_.size()); }
  int32_t ProductRecord(int32_t slave, uint8_t* record16) const;
  int32_t StationAddress(int32_t slave, uint16_t& address) const;
  int32_t AlStateValue(int32_t slave, int32_t& value) const;
  // The slave's AL status code (0x0011 after it refused a requested state; 0 when none).
  int32_t AlStatusCode(int32_t slave, uint16_t& code) const;
  // Walks every slave to the state (1, 2, 4 or 8) one state per cycle; blocks until all are there
  // or the request fails.
  int32_t RequestAlState(int32_t state);

  // CoE SDO transfers; data.size() is the byte count.
  int32_t ReadSdo(uint16_t station_address, uint16_t index, uint8_t sub, std::span<uint8_t> data);
  int32_t WriteSdo(uint16_t station_address, uint16_t index, uint8_t sub,
                   std::span<const uint8_t> data);

  // Stable for the life of the network; null for an unknown address or a missing buffer.
  uint8_t* InputBuffer(uint16_t station_address);
  uint8_t* OutputBuffer(uint16_t station_address);
  // The count of the bus's writes of InputBuffer (odd while one is under way); same lifetime.
  const uint32_t* InputBufferWrites(uint16_t station_address);

  // The motion layer.
  std::vector<uint8_t> AxisList() const;
  int32_t AxisSlave(int32_t axis, int32_t& slave) const;
  int32_t SetServo(int32_t axis, bool on);

 private:
  struct SdoRequest {
    SlaveNode* node = nullptr;
    uint16_t index = 0;
    uint8_t sub = 0;
    bool upload = false;
    bool never_answered = false;
    uint32_t forced_abort = 0;
    uint64_t due_cycle = 0;
    uint8_t data[8] = {};
    std::size_t size = 0;
    bool done = false;
    int32_t result = 0;
  };
  enum class Progress { kPending, kDone, kFailed };

  void RunCycleLocked();
  void ServeMailboxLocked(uint64_t cycle);
  SlaveNode* NodeAt(uint16_t station_address) const;
  // Where the slaves are walking: the requested state, or SafeOp when Op is refused.
  AlState TargetState() const;
  Progress AlRequestProgressLocked(AlState target, int32_t& error) const;
  int32_t TransferSdo(uint16_t station_address, uint16_t index, uint8_t sub, bool upload,
                      uint8_t* data, std::size_t size);
  // Waits with the lock held until done() or micros of bus time have passed; false on time-out or
  // close.
  template <typename Done>
  bool AwaitLocked(std::unique_lock<std::mutex>& lock, uint64_t micros, Done done);

  const NetworkTiming timing_;
  const std::vector<std::unique_ptr<SlaveNode>> slaves_;
  const std::vector<AxisConfig> axes_;
  const NetworkFaults faults_;
  std::atomic<WaitHook> wait_hook_{nullptr};

  mutable std::mutex mutex_;
  std::condition_variable cycle_done_;
  uint64_t cycle_ = 0;  // cycles completed
  bool closed_ = false;
  AlState requested_state_ = AlState::kInit;
  std::vector<SdoRequest*> mailbox_;
};

}  // namespace zsim
