// The program's side of the SDK against the simulated library with its bus thread running in real
// time (the default configuration): buffers read and written with the pdo:: helpers from two
// threads while SDO transfers block the calling thread. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "cia402/pdo_field.h"
#include "platform/winapi/message_box.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;

TEST(RealTimeBus, ProgramThreadsAndTheBusThreadShareBuffersAndMailbox) {
  test_support::RemoveEnvironmentVariable(
      "ZERKA_SIM_CONFIG");  // the built-in configuration runs in real time
  std::atomic<int> boxes{0};
  auto previous = platform::SetMessageBoxPresenter([&](const platform::MessageBoxRequest&) {
    ++boxes;
    return IDOK;
  });
  ASSERT_EQ(OpenNetwork(), 1);

  uint8_t* outputs = ecSlv_OutPDO_GetBufPtr(sdk::kNetwork, 0x1001, 0, 0);
  const uint8_t* inputs = ecSlv_InPDO_GetBufPtr(sdk::kNetwork, 0x1001, 0, 0);
  ASSERT_NE(outputs, nullptr);
  ASSERT_NE(inputs, nullptr);
  std::atomic<bool> looped_back{true};
  std::thread io([&] {
    for (uint16_t value = 1; value <= 20 && looped_back; ++value) {
      pdo::Store<uint16_t>(outputs, 0, value);
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (pdo::Load<uint16_t>(inputs, 0) != value) {
        if (std::chrono::steady_clock::now() > deadline) looped_back = false;
        if (!looped_back) break;
        std::this_thread::sleep_for(200us);
      }
    }
  });
  for (int i = 0; i < 10; ++i) {
    int32_t err = 0;
    std::array<uint8_t, 4> product{};
    EXPECT_EQ(ecSlv_ReadCoeSdo(sdk::kNetwork, 0x1002, 0x1018, 2, 0, 4, product.data(), &err), 1);
    EXPECT_EQ(err, 0);
  }
  int32_t err = 0;
  EXPECT_EQ(ecmSxCtl_SetSvon(sdk::kNetwork, 1, 1, &err), 1) << err;
  io.join();
  EXPECT_TRUE(looped_back);

  EXPECT_EQ(CloseNetwork(), 1);
  platform::SetMessageBoxPresenter(std::move(previous));
  EXPECT_EQ(boxes, 0);
}

}  // namespace
