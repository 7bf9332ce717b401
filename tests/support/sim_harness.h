// Runs the program's SDK binding against the simulated controller (ZerkaEcatSdk.DLL) in stepped
// mode on a virtual clock, so that an integration test is fast and the same on every run.
//
// While a SimHarness lives:
//  - ZERKA_SIM_CONFIG names a temporary file holding the given configuration, with "mode" forced
//    to "stepped" (a raw text is written as it is, for tests of malformed files);
//  - a platform::VirtualClock is the current clock: Sleep(1) advances it by 1 ms, and every cycle
//    period of virtual time runs exactly one bus cycle;
//  - the simulated SDK waits for bus cycles (SDO transfers, AL state changes, servo on) by sleeping
//    on the current clock, so a blocking SDK call advances virtual time as it would real time;
//  - every message box (MessageBoxA, AfxMessageBox through it, the SDK's error display) is
//    recorded and answered with IDOK (IDYES for yes/no boxes), unless capture is turned off.
// The destructor closes the network if the test left it open and restores the environment, the
// clock and the message-box presenter.
//
// Typical use:
//   auto config = SimHarness::DefaultConfig();
//   config["slaves"][3]["identity"]["product_code"] = 0x12345678;  // drive absent
//   SimHarness sim(config);                  // OpenNetwork() has run
//   ASSERT_EQ(sim.open_result(), 1);
//   Sleep(10);                               // ten bus cycles
//
// Keys of the configuration: README.md, "Configuring the simulated controller".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/winapi/clock.h"
#include "platform/winapi/message_box.h"
#include "platform/winapi/win_types.h"

namespace simtest {

struct CapturedBox {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

// Polls every `step` ms of the current clock (virtual under a harness, so each poll runs the bus
// on) until the condition holds or `max_millis` have passed; false then.
bool WaitFor(const std::function<bool()>& condition, uint32_t max_millis, uint32_t step = 5);

class SimHarness {
 public:
  struct Options {
    // Run OpenNetwork() in the constructor (the program's bring-up, boxes captured).
    bool open_network = true;
    // Record message boxes; off when the test installs its own presenter (e.g. a scripted UI).
    bool capture_boxes = true;
  };

  // The configuration that the simulated controller uses when no file is named: slave 0 a digital
  // I/O module, slaves 1 and 2 single-axis servos (axes 0 and 1), slave 3 the six-axis drive.
  // Modify it and hand it to the constructor.
  static nlohmann::json DefaultConfig();

  explicit SimHarness(nlohmann::json config = DefaultConfig());
  SimHarness(nlohmann::json config, Options options);
  // A configuration file with exactly this text; nothing is forced (the file may be invalid JSON).
  // A valid one should say "mode": "stepped" itself, or its bus runs in real time.
  struct RawText {
    std::string text;
  };
  explicit SimHarness(RawText raw_config);
  SimHarness(RawText raw_config, Options options);
  ~SimHarness();

  SimHarness(const SimHarness&) = delete;
  SimHarness& operator=(const SimHarness&) = delete;

  // The program's bring-up and tear-down (sdk/sdk_loader.h). CloseNetwork runs the program's only
  // while it holds the library, so the test may call it and the destructor again. After the
  // harness every SDK slot is empty again.
  int32_t OpenNetwork();
  int32_t CloseNetwork();
  // What OpenNetwork() returned (-1 before it ran).
  int32_t open_result() const { return open_result_; }

  platform::VirtualClock& clock() { return clock_; }
  // Advances virtual time; the bus runs one cycle per cycle period.
  void AdvanceMillis(uint64_t milliseconds) { clock_.Advance(milliseconds * 1000); }

  // Bus cycles run since the device was loaded (0 while none is loaded).
  uint64_t CycleCount() const;
  // How often the program called an SDK entry point of the simulated library since the harness
  // was created (or since ResetCallCounts), e.g. CallCount("ecNet_SetAlState").
  uint32_t CallCount(const char* entry_point) const;
  void ResetCallCounts();
  // The last configuration error text of the simulated controller ("" when none).
  std::string LastConfigError() const;

  // Boxes shown so far, in order.
  const std::vector<CapturedBox>& boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }

  const std::string& config_path() const { return config_path_; }

 private:
  struct Library;  // the harness's own handle on the simulated library and its zsim_ exports

  void Install(const std::string& config_text);
  void OnTick(uint64_t now_micros);

  Options options_;
  platform::VirtualClock clock_;
  platform::ScopedClock scoped_clock_{clock_};
  std::string config_path_;
  bool had_previous_env_ = false;
  std::string previous_env_;
  platform::MessageBoxPresenter previous_presenter_;
  std::vector<CapturedBox> boxes_;
  Library* library_ = nullptr;
  int listener_id_ = 0;
  uint64_t last_tick_micros_ = 0;
  uint64_t unstepped_micros_ = 0;
  int32_t open_result_ = -1;
};

}  // namespace simtest
