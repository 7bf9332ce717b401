// The bus thread running for real while other threads use the buffers and the mailbox, as the
// program does from its GUI thread. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "cia402/pdo_field.h"
#include "network_fixture.h"
#include "sim/model/bus/bus_thread.h"
#include "sim/model/bus/sdk_error_codes.h"

namespace {

using namespace simtest;
using namespace std::chrono_literals;

// Polls for a condition for at most the given time.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(BusThread, RunsCyclesWhileOtherThreadsUseBuffersAndMailbox) {
  auto network = MakeNetwork(DefaultTopology(), /*stepped=*/false);
  zsim::BusThread bus(*network);
  ASSERT_EQ(network->RequestAlState(8), 0);

  uint8_t* outputs = network->OutputBuffer(StationOf(kIoSlave));
  const uint8_t* inputs = network->InputBuffer(StationOf(kIoSlave));
  std::atomic<bool> loopback_ok{true};
  std::thread io([&] {
    for (uint16_t value = 1; value <= 20; ++value) {
      pdo::Store<uint16_t>(outputs, 0, value);
      if (!Eventually([&] { return pdo::Load<uint16_t>(inputs, 0) == value; })) {
        loopback_ok = false;
        return;
      }
    }
  });
  std::atomic<int> sdo_failures{0};
  std::thread mailbox([&] {
    for (int i = 0; i < 10; ++i) {
      std::array<uint8_t, 4> data{};
      if (network->ReadSdo(StationOf(kServoSlave), 0x1018, 2, data) != 0) ++sdo_failures;
    }
  });
  // The main thread meanwhile writes the drive's image and switches a servo on.
  uint8_t* drive_outputs = network->OutputBuffer(StationOf(kDriveSlave));
  for (int i = 0; i < 100; ++i) pdo::Store<int32_t>(drive_outputs, 2, i);
  EXPECT_EQ(network->SetServo(0, true), 0);

  io.join();
  mailbox.join();
  EXPECT_TRUE(loopback_ok);
  EXPECT_EQ(sdo_failures, 0);
  EXPECT_GT(network->CycleCount(), 30u);
}

TEST(BusThread, ClosingTheNetworkReleasesABlockedCaller) {
  auto config = DefaultTopology();
  config["sdo_timeout_ms"] = 60000;
  config["slaves"][kServoSlave]["faults"] = {{"sdo_timeouts", {{{"index", 0x1018}}}}};
  auto network = MakeNetwork(config, /*stepped=*/false);
  zsim::BusThread bus(*network);
  ASSERT_EQ(network->RequestAlState(2), 0);
  std::atomic<int32_t> result{1};
  std::thread caller([&] {
    std::array<uint8_t, 4> data{};
    result = network->ReadSdo(StationOf(kServoSlave), 0x1018, 1, data);
  });
  std::this_thread::sleep_for(20ms);
  network->Close();
  caller.join();
  EXPECT_EQ(result, zsim::sdk_error::kDeviceNotLoaded);
}

}  // namespace
