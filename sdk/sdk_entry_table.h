// Every entry point of the SDK library, by name, with the slot that the loader fills.
#pragma once

#include <cstddef>

#include "sdk/ecat_sdk.h"

struct SdkEntry {
  const char* name;
  sdk::SlotBase* slot;
};

inline constexpr std::size_t kSdkEntryCount = 597;

// kSdkEntryCount pairs, each name once, then a terminator pair whose slot is null.
extern const SdkEntry SdkEntryTable[kSdkEntryCount + 1];
