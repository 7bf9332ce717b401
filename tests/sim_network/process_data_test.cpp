/*
 * Checks the cyclic exchange between the buffers a caller holds and the simulated slaves. The IO
 * module feeds its outputs back into its inputs on top of a fixed 0x8000, so writing 0x00F0 reads
 * back as 0x80F0 once a cycle has run in state 8. The tests store outputs through raw pointers,
 * change state or step the bus, then read the input word to see which direction was exchanged.
 * Later tests cover the write counter, the buffer addresses and buffers removed by a fault.
 */
#include <gtest/gtest.h>

#include "cia402/cia402.h"
#include "cia402/pdo_field.h"
#include "network_fixture.h"

namespace {

using namespace simtest;

const uint16_t kIo = StationOf(kIoSlave);

class ProcessData : public testing::Test {
 protected:
  void SetUp() override {
    auto config = DefaultTopology();
    // Bit 15 is left out of the values the tests write, so it tells the module's own input from
    // what loops back.
    config["slaves"][kIoSlave]["inputs"] = 0x8000;
    network_ = MakeNetwork(config);
    outputs_ = network_->OutputBuffer(kIo);
    inputs_ = network_->InputBuffer(kIo);
    // A fatal failure in SetUp skips the test body, so no test goes through a null pointer.
    ASSERT_NE(outputs_, nullptr);
    ASSERT_NE(inputs_, nullptr);
  }
  uint16_t Inputs() const { return pdo::Load<uint16_t>(inputs_, 0); }

  std::unique_ptr<zsim::Network> network_;
  // Both pointers lead into buffers of network_ and are fetched once, before a state is requested.
  uint8_t* outputs_ = nullptr;
  uint8_t* inputs_ = nullptr;
};

TEST_F(ProcessData, InputsArriveFromSafeOpAndOutputsActOnlyInOp) {
  pdo::Store<uint16_t>(outputs_, 0, 0x0001);
  ASSERT_EQ(network_->RequestAlState(2), 0);
  network_->Step(5);
  EXPECT_EQ(Inputs(), 0x0000) << "inputs are not exchanged below SafeOp";

  ASSERT_EQ(network_->RequestAlState(4), 0);
  EXPECT_EQ(Inputs(), 0x8000) << "in SafeOp the module takes no outputs, so nothing loops back";
  network_->Step(5);
  EXPECT_EQ(Inputs(), 0x8000);

  ASSERT_EQ(network_->RequestAlState(8), 0);
  // The value stored at the start was waiting in the buffer; the request's own cycles carry it out
  // and back without a further step.
  EXPECT_EQ(Inputs(), 0x8001);
}

TEST_F(ProcessData, EachWriteOfTheInputsCountsTwiceSoThatTheCountIsEvenBetweenWrites) {
  const uint32_t* writes = network_->InputBufferWrites(kIo);
  ASSERT_NE(writes, nullptr);
  ASSERT_EQ(network_->RequestAlState(2), 0);
  network_->Step(3);
  EXPECT_EQ(*writes, 0u) << "nothing is written below SafeOp";
  ASSERT_EQ(network_->RequestAlState(8), 0);
  // Taken after the request because its cycles in SafeOp and Op have already written inputs. Three
  // more cycles then add 3 * 2 = 6.
  const uint32_t in_op = *writes;
  EXPECT_EQ(in_op % 2, 0u);
  network_->Step(3);
  EXPECT_EQ(*writes, in_op + 6);
  EXPECT_EQ(network_->InputBufferWrites(0x7777), nullptr);
}

TEST_F(ProcessData, OutputWrittenBetweenCyclesGoesOutWithTheNextCycle) {
  ASSERT_EQ(network_->RequestAlState(8), 0);
  pdo::Store<uint16_t>(outputs_, 0, 0x00F0);
  // Storing changes only the buffer; the input word follows once a cycle has run.
  EXPECT_EQ(Inputs(), 0x8000);
  network_->Step(1);
  EXPECT_EQ(Inputs(), 0x80F0);
}

TEST_F(ProcessData, LeavingOpStopsTheOutputsButKeepsInputsComingInSafeOp) {
  ASSERT_EQ(network_->RequestAlState(8), 0);
  pdo::Store<uint16_t>(outputs_, 0, 0x0003);
  network_->Step(1);
  ASSERT_EQ(Inputs(), 0x8003);
  ASSERT_EQ(network_->RequestAlState(4), 0);
  // The buffer still holds 0x0003, but in SafeOp the module no longer takes it, so only its own
  // input remains.
  EXPECT_EQ(Inputs(), 0x8000);
  ASSERT_EQ(network_->RequestAlState(2), 0);
  pdo::Store<uint16_t>(outputs_, 0, 0x0000);
  network_->Step(1);
  EXPECT_EQ(Inputs(), 0x8000) << "below SafeOp the last inputs stay";
}

TEST_F(ProcessData, BuffersAreStableAndSizedForEachSlave) {
  const uint16_t drive = StationOf(kDriveSlave);
  uint8_t* drive_outputs = network_->OutputBuffer(drive);
  uint8_t* drive_inputs = network_->InputBuffer(drive);
  ASSERT_NE(drive_outputs, nullptr);
  ASSERT_NE(drive_inputs, nullptr);
  ASSERT_EQ(network_->RequestAlState(8), 0);
  // Callers may keep a pointer across state changes, as the fixture does.
  EXPECT_EQ(network_->OutputBuffer(drive), drive_outputs);
  EXPECT_EQ(network_->InputBuffer(drive), drive_inputs);
  // Whole 68-byte images each way: the last byte of each belongs to the drive alone.
  pdo::StoreByte(drive_outputs + cia402::kImageSize - 1, 0xFF);
  network_->Step(1);
  EXPECT_EQ(pdo::LoadByte(network_->OutputBuffer(kIo) + 1), 0x00);
}

TEST_F(ProcessData, UnknownStationsHaveNoBuffers) {
  // The four slaves occupy 0x1001 to 0x1004, so 0x1000 and 0x1005 are the nearest addresses on
  // either side.
  for (uint16_t station : {uint16_t{0}, uint16_t{0x1000}, uint16_t{0x1005}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(network_->InputBuffer(station), nullptr) << station;
    EXPECT_EQ(network_->OutputBuffer(station), nullptr) << station;
  }
}

struct MissingBuffer {
  const char* which;
  bool input_missing;
  bool output_missing;
};

void PrintTo(const MissingBuffer& c, std::ostream* os) {
  *os << c.which;
}

class NoBufferFault : public testing::TestWithParam<MissingBuffer> {};

TEST_P(NoBufferFault, RemovesExactlyTheNamedBuffer) {
  auto config = DefaultTopology();
  config["slaves"][kDriveSlave]["faults"] = {{"no_buffer", GetParam().which}};
  auto network = MakeNetwork(config);
  const uint16_t drive = StationOf(kDriveSlave);
  // Comparing both directions with the expectation also catches a fault that removes the buffer it
  // should have left.
  EXPECT_EQ(network->InputBuffer(drive) == nullptr, GetParam().input_missing);
  EXPECT_EQ(network->OutputBuffer(drive) == nullptr, GetParam().output_missing);
  EXPECT_NE(network->InputBuffer(kIo), nullptr);
  // The slave still runs its cycles.
  EXPECT_EQ(network->RequestAlState(8), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoBufferFault,
                         testing::Values(MissingBuffer{"in", true, false},
                                         MissingBuffer{"out", false, true},
                                         MissingBuffer{"both", true, true}));

}  // namespace
