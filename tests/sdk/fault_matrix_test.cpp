// Every fault the simulated controller can inject, against the program's call sequence through the
// SDK's C entry points in stepped mode: device load, Operational, scan, the drive's buffers, an SDO
// read and write, servo on, the drive's AL state. Each row says what every call reports and how
// much virtual time the whole sequence takes, so that a fault reports its own cause and no wait
// runs past its bound.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "cia402/cia402.h"
#include "sdk/ecat_sdk.h"
#include "sdk/sdk_loader.h"
#include "sdk/sdk_network.h"
#include "tests/support/sim_harness.h"

namespace {

using simtest::SimHarness;

constexpr int32_t kUntouched = 777;
constexpr int kServoSlave = 1;
constexpr int kDriveSlave = 3;
constexpr uint16_t kDrive = 0x1004;
constexpr int32_t kAxis = 0;  // carried by the servo, slave 1

constexpr int32_t kNoDevice = -1001;
constexpr int32_t kAxisWithoutSlave = -1021;
constexpr int32_t kNotInOp = -1031;
constexpr int32_t kSlaveLost = -1033;
constexpr int32_t kRefused = -1041;
constexpr int32_t kBadConfiguration = -1050;

// The error word each call leaves; 0 where the call succeeded and left the word alone.
struct Codes {
  int32_t load = 0;
  int32_t operational = 0;
  int32_t scan = 0;
  int32_t sdo_read = 0;
  int32_t sdo_write = 0;
  int32_t servo_on = 0;
  bool operator==(const Codes&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Codes& c) {
  return os << "{load " << c.load << ", operational " << c.operational << ", scan " << c.scan
            << ", sdo read " << c.sdo_read << ", sdo write " << c.sdo_write << ", servo on "
            << c.servo_on << "}";
}

struct FaultRow {
  const char* name;
  int faulty_slave;       // whose "faults" are set, or -1
  nlohmann::json faults;  // that slave's faults
  nlohmann::json patch;   // merged into the top level of the configuration
  Codes codes;
  bool drive_buffers;      // the drive's process-data buffers are there
  int32_t drive_al_state;  // what ecSlv_GetAlState_A reports for the drive (0: it failed)
  uint64_t virtual_ms;     // the whole sequence's time on the virtual clock
};

void PrintTo(const FaultRow& row, std::ostream* os) {
  *os << row.name;
}

int32_t Code(int32_t err) {
  return err == kUntouched ? 0 : err;
}

class FaultMatrix : public testing::TestWithParam<FaultRow> {};

TEST_P(FaultMatrix, EachCallReportsTheFaultsCauseWithinItsBound) {
  const FaultRow& row = GetParam();
  auto config = SimHarness::DefaultConfig();
  if (row.faulty_slave >= 0) config["slaves"][row.faulty_slave]["faults"] = row.faults;
  if (row.patch.is_object()) config.merge_patch(row.patch);
  SimHarness sim(config, {.open_network = false, .capture_boxes = true});
  ASSERT_TRUE(LoadSdkLibrary());
  const uint64_t start = sim.clock().NowMicros();

  Codes codes;
  int32_t err = kUntouched;
  ecGn_LoadDevice(&err);
  codes.load = Code(err);
  err = kUntouched;
  ecNet_SetAlState(sdk::kNetwork, 8, &err);
  codes.operational = Code(err);
  err = kUntouched;
  ecNet_ScanSlaves(sdk::kNetwork, &err);
  codes.scan = Code(err);
  const bool buffers = ecSlv_InPDO_GetBufPtr(sdk::kNetwork, kDrive, 0, 0) != nullptr &&
                       ecSlv_OutPDO_GetBufPtr(sdk::kNetwork, kDrive, 0, 0) != nullptr;
  uint16_t status = 0;
  err = kUntouched;
  ecSlv_ReadCoeSdo(sdk::kNetwork, kDrive, cia402::obj::kStatusWord, 0, 0, 2, &status, &err);
  codes.sdo_read = Code(err);
  const int32_t velocity = 5000;
  err = kUntouched;
  ecSlv_WriteCoeSdo(sdk::kNetwork, kDrive, cia402::obj::kProfileVelocity, 0, 0, 4, &velocity, &err);
  codes.sdo_write = Code(err);
  err = kUntouched;
  ecmSxCtl_SetSvon(sdk::kNetwork, kAxis, 1, &err);
  codes.servo_on = Code(err);
  const int32_t drive_al_state = ecSlv_GetAlState_A(sdk::kNetwork, kDriveSlave, nullptr);

  EXPECT_EQ(codes, row.codes);
  EXPECT_EQ(buffers, row.drive_buffers);
  EXPECT_EQ(drive_al_state, row.drive_al_state);
  EXPECT_EQ((sim.clock().NowMicros() - start) / 1000, row.virtual_ms);
}

nlohmann::json SdoFault(const char* index, const char* direction, const char* code = nullptr) {
  nlohmann::json fault = {{"index", index}, {"direction", direction}};
  if (code != nullptr) fault["code"] = code;
  return fault;
}

// Bring-up walks one AL state per cycle (3 cycles to Op); an SDO transfer takes 3 cycles; the
// servo shows operation enabled 3 cycles after servo on.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    testing::Values(
        FaultRow{"NoFault", -1, {}, {}, {}, true, 8, 12},
        FaultRow{"DeviceLoadFails",
                 -1,
                 {},
                 {{"faults", {{"load_device_error", -5}}}},
                 {-5, kNoDevice, kNoDevice, kNoDevice, kNoDevice, kNoDevice},
                 false,
                 0,
                 0},
        FaultRow{"BadConfiguration",
                 -1,
                 {},
                 {{"cycle_us", 5}},
                 {kBadConfiguration, kNoDevice, kNoDevice, kNoDevice, kNoDevice, kNoDevice},
                 false,
                 0,
                 0},
        FaultRow{"OperationalRefused",
                 -1,
                 {},
                 {{"faults", {{"op_refused_error", -1234}}}},
                 {0, -1234, 0, 0, 0, kNotInOp},
                 true,
                 4,
                 8},
        FaultRow{"NegativeScanCount",
                 -1,
                 {},
                 {{"faults", {{"scan_count", -3}}}},
                 {0, 0, -3, 0, 0, 0},
                 true,
                 8,
                 12},
        // The request fails when one slave refuses; the others still walk to Op. The refusing
        // slave stays where it is and flags the error (0x10), as a real slave does.
        FaultRow{"DriveStopsAtPreOp",
                 kDriveSlave,
                 {{"max_state", "preop"}},
                 {},
                 {0, kRefused, 0, 0, 0, 0},
                 true,
                 0x12,
                 11},
        FaultRow{"ServoStopsAtSafeOp",
                 kServoSlave,
                 {{"max_state", "safeop"}},
                 {},
                 {0, kRefused, 0, 0, 0, kNotInOp},
                 true,
                 8,
                 9},
        FaultRow{
            "DriveShowsTheErrorFlag", kDriveSlave, {{"error_flag", true}}, {}, {}, true, 0x18, 12},
        FaultRow{"DriveWithoutBuffers", kDriveSlave, {{"no_buffer", "both"}}, {}, {}, false, 8, 12},
        FaultRow{"DriveDropsOutInBringUp",
                 kDriveSlave,
                 {{"drop_out_after_cycles", 1}},
                 {},
                 {0, kSlaveLost, 0, kSlaveLost, kSlaveLost, kNotInOp},
                 true,
                 0x10,
                 2},
        FaultRow{"DriveDropsOutDuringTheSdoRead",
                 kDriveSlave,
                 {{"drop_out_after_cycles", 4}},
                 {},
                 {0, 0, 0, kSlaveLost, kSlaveLost, 0},
                 true,
                 0x10,
                 9},
        FaultRow{"SdoAborts",
                 kDriveSlave,
                 {{"sdo_aborts",
                   {SdoFault("0x6041", "read", "0x06020000"),
                    SdoFault("0x6081", "write", "0x06090030")}}},
                 {},
                 {0, 0, 0, 0x06020000, 0x06090030, 0},
                 true,
                 8,
                 12},
        FaultRow{"SdoTimeOut",
                 kDriveSlave,
                 {{"sdo_timeouts", {SdoFault("0x6041", "both")}}},
                 {{"sdo_timeout_ms", 200}},
                 {0, 0, 0, 0x05040000, 0, 0},
                 true,
                 8,
                 209},
        // The servo's status word freezes with it: the wait ends there, not at its 1000 ms bound.
        FaultRow{"ServoDropsOutWhileSwitchingOn",
                 kServoSlave,
                 {{"drop_out_after_cycles", 10}},
                 {},
                 {0, 0, 0, 0, 0, kSlaveLost},
                 true,
                 8,
                 11},
        FaultRow{"AxisWithoutSlave",
                 -1,
                 {},
                 {{"axes", {{{"axis", 0}, {"slave", nullptr}}}}},
                 {0, 0, 0, 0, 0, kAxisWithoutSlave},
                 true,
                 8,
                 9}),
    [](const testing::TestParamInfo<FaultRow>& row) { return std::string(row.param.name); });

}  // namespace
