// The simulated SDK's own error codes, stored in a caller's error word on failure. CoE SDO
// failures store the CoE abort code instead (cia402::abort_code), which is always positive; the
// SDK's own codes are negative.
#pragma once

#include <cstdint>

namespace zsim::sdk_error {

inline constexpr int32_t kDeviceNotLoaded = -1001;
inline constexpr int32_t kInvalidNetwork = -1002;
inline constexpr int32_t kInvalidSlaveIndex = -1010;
inline constexpr int32_t kUnknownPhysicalAddress = -1011;
inline constexpr int32_t kInvalidArgument = -1012;
inline constexpr int32_t kUnknownAxis = -1020;
inline constexpr int32_t kAxisWithoutSlave = -1021;
inline constexpr int32_t kSlaveNotOperational = -1031;
inline constexpr int32_t kServoTimeout = -1032;
inline constexpr int32_t kSlaveLost = -1033;
inline constexpr int32_t kNoProcessData = -1034;
inline constexpr int32_t kAlStateTimeout = -1040;
inline constexpr int32_t kAlStateRefused = -1041;
inline constexpr int32_t kBadConfiguration = -1050;

// Every code above, for what tells them to a person (the tool's words, the README's list).
inline constexpr int32_t kAll[] = {
    kDeviceNotLoaded, kInvalidNetwork,  kInvalidSlaveIndex, kUnknownPhysicalAddress,
    kInvalidArgument, kUnknownAxis,     kAxisWithoutSlave,  kSlaveNotOperational,
    kServoTimeout,    kSlaveLost,       kNoProcessData,     kAlStateTimeout,
    kAlStateRefused,  kBadConfiguration};

}  // namespace zsim::sdk_error
