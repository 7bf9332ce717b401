// The 32-bit stack-restoring call against callees of both conventions, with every argument count
// from none to the most that any of the program's SDK entry points takes: the result must come
// back and the stack pointer must be where it was, whichever convention the callee has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include "sdk/ecat_sdk.h"
#include "sdk/stack_safe_call.h"
#include "stack_measure_i686.h"

namespace {

template <typename Slot>
struct ArgumentCount;
template <typename R, typename... Args, auto FailureValue, int ErrorArgument>
struct ArgumentCount<sdk::Slot<R(Args...), FailureValue, ErrorArgument>>
    : std::integral_constant<std::size_t, sizeof...(Args)> {};
template <auto& slot>
constexpr std::size_t kArgumentsOf = ArgumentCount<std::remove_cvref_t<decltype(slot)>>::value;

// The most arguments that one call through a typed slot passes.
constexpr std::size_t kMostArguments =
    std::max({kArgumentsOf<ecGn_LoadDevice>, kArgumentsOf<ecGn_UnloadDevices>,
              kArgumentsOf<ecNet_SetAlState>, kArgumentsOf<ecNet_ScanSlaves>,
              kArgumentsOf<ecSlv_GetProdInfo_A>, kArgumentsOf<ecSlv_SlvIdx2PhysAddr>,
              kArgumentsOf<ecSlv_GetAlState_A>, kArgumentsOf<ecSlv_ReadCoeSdo>,
              kArgumentsOf<ecSlv_WriteCoeSdo>, kArgumentsOf<ecSlv_InPDO_GetBufPtr>,
              kArgumentsOf<ecSlv_OutPDO_GetBufPtr>, kArgumentsOf<ecmGn_GetAxisList>,
              kArgumentsOf<ecmGn_AxisToSlaveIndex>, kArgumentsOf<ecmSxCtl_SetSvon>});
static_assert(kMostArguments >= 8, "ecSlv_ReadCoeSdo alone takes eight");

// A result that depends on every word and on its place, so a word lost or moved shows.
uint32_t Mix(std::initializer_list<uint32_t> words) {
  uint32_t mixed = 0x9E3779B9u ^ static_cast<uint32_t>(words.size());
  for (const uint32_t word : words) mixed = mixed * 31u + word;
  return mixed;
}

template <std::size_t>
using Word = uint32_t;

template <typename Indexes>
struct Callees;
template <std::size_t... I>
struct Callees<std::index_sequence<I...>> {
  static uint32_t __cdecl Cdecl(Word<I>... words) { return Mix({words...}); }
  static uint32_t __stdcall Stdcall(Word<I>... words) { return Mix({words...}); }
};

struct Callee {
  std::size_t count;
  std::string convention;
  void (*function)();
  int32_t plain_call_change;  // what a caller that assumes __cdecl sees the stack move by
};

template <std::size_t... N>
std::array<Callee, 2 * sizeof...(N)> MakeCallees(std::index_sequence<N...>) {
  return {Callee{N, "cdecl",
                 reinterpret_cast<void (*)()>(&Callees<std::make_index_sequence<N>>::Cdecl), 0}...,
          Callee{N, "stdcall",
                 reinterpret_cast<void (*)()>(&Callees<std::make_index_sequence<N>>::Stdcall),
                 static_cast<int32_t>(4 * N)}...};
}

const auto kCallees = MakeCallees(std::make_index_sequence<kMostArguments + 1>{});

std::array<uint32_t, kMostArguments + 1> WordsFor(std::size_t count) {
  std::array<uint32_t, kMostArguments + 1> words{};
  for (std::size_t i = 0; i < count; ++i)
    words[i] = 0x10203040u * static_cast<uint32_t>(i + 1) + 7u;
  return words;
}

uint32_t Expected(const std::array<uint32_t, kMostArguments + 1>& words, std::size_t count) {
  uint32_t mixed = 0x9E3779B9u ^ static_cast<uint32_t>(count);
  for (std::size_t i = 0; i < count; ++i) mixed = mixed * 31u + words[i];
  return mixed;
}

class StackRestoringCall : public testing::TestWithParam<Callee> {};

TEST_P(StackRestoringCall, ReturnsTheResultAndLeavesTheStackAsItWas) {
  const Callee& callee = GetParam();
  const auto words = WordsFor(callee.count);
  int32_t change = -1;
  const uint32_t result = vexo_test_MeasureRestoringCall(
      callee.function, words.data(), static_cast<uint32_t>(callee.count), &change);
  EXPECT_EQ(result, Expected(words, callee.count));
  EXPECT_EQ(change, 0) << "the stack pointer moved by " << change << " bytes";
}

// The callees really are of their conventions: called plainly, the stdcall ones take their
// arguments off the stack and the cdecl ones leave them. Without the restoring call the program
// would see exactly this.
TEST_P(StackRestoringCall, IsNeededBecauseAPlainCallSeesTheCalleesConvention) {
  const Callee& callee = GetParam();
  const auto words = WordsFor(callee.count);
  int32_t change = -1;
  const uint32_t result = vexo_test_MeasurePlainCall(callee.function, words.data(),
                                                     static_cast<uint32_t>(callee.count), &change);
  EXPECT_EQ(result, Expected(words, callee.count));
  EXPECT_EQ(change, callee.plain_call_change);
}

INSTANTIATE_TEST_SUITE_P(BothConventions, StackRestoringCall, testing::ValuesIn(kCallees),
                         [](const testing::TestParamInfo<Callee>& param) {
                           return param.param.convention + "_" + std::to_string(param.param.count) +
                                  "_arguments";
                         });

// The slot of the widest entry point, filled with a library function of either convention: every
// argument arrives with its value (16- and 8-bit ones widened as a prototyped call widens them)
// and the result comes back.
struct SdoCall {
  int32_t net, flags, size;
  uint16_t phys, index;
  uint8_t sub;
  void* data;
  int32_t* err;
};
SdoCall g_seen{};

int32_t RecordSdoCall(int32_t net, uint16_t phys, uint16_t index, uint8_t sub, int32_t flags,
                      int32_t size, void* data, int32_t* err) {
  g_seen = {net, flags, size, phys, index, sub, data, err};
  return -size;
}
int32_t __cdecl CdeclReadCoeSdo(int32_t net, uint16_t phys, uint16_t index, uint8_t sub,
                                int32_t flags, int32_t size, void* data, int32_t* err) {
  return RecordSdoCall(net, phys, index, sub, flags, size, data, err);
}
int32_t __stdcall StdcallReadCoeSdo(int32_t net, uint16_t phys, uint16_t index, uint8_t sub,
                                    int32_t flags, int32_t size, void* data, int32_t* err) {
  return RecordSdoCall(net, phys, index, sub, flags, size, data, err);
}

class WidestSlot : public testing::TestWithParam<void (*)()> {
 protected:
  void TearDown() override { ecSlv_ReadCoeSdo = nullptr; }
};

TEST_P(WidestSlot, PassesEveryArgumentAndTheResult) {
  ecSlv_ReadCoeSdo.Assign(GetParam());
  uint8_t data[4] = {};
  int32_t err = 0;
  for (int round = 0; round < 3; ++round) {
    g_seen = {};
    EXPECT_EQ(ecSlv_ReadCoeSdo(-2, 0xFFFE, 0x6081, 0xFF, -1, 4 + round, data, &err), -(4 + round));
    EXPECT_EQ(g_seen.net, -2);
    EXPECT_EQ(g_seen.phys, 0xFFFE);
    EXPECT_EQ(g_seen.index, 0x6081);
    EXPECT_EQ(g_seen.sub, 0xFF);
    EXPECT_EQ(g_seen.flags, -1);
    EXPECT_EQ(g_seen.size, 4 + round);
    EXPECT_EQ(g_seen.data, data);
    EXPECT_EQ(g_seen.err, &err);
  }
}

INSTANTIATE_TEST_SUITE_P(BothConventions, WidestSlot,
                         testing::Values(reinterpret_cast<void (*)()>(&CdeclReadCoeSdo),
                                         reinterpret_cast<void (*)()>(&StdcallReadCoeSdo)),
                         [](const testing::TestParamInfo<void (*)()>& param) {
                           return param.index == 0 ? std::string("cdecl") : std::string("stdcall");
                         });

}  // namespace
