// Reading single fields of the configuration with the path of each value in every complaint, so
// that a bad file says where it is bad ("sim.json: slaves[2].faults.sdo_aborts[0].code: ...").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zsim {

// Throws ConfigError "<path>: <what>".
[[noreturn]] void FailAt(const std::string& path, const std::string& what);

std::string MemberPath(const std::string& object_path, std::string_view key);
std::string ElementPath(const std::string& array_path, std::size_t index);

// The value must be an object whose members are all among the allowed names.
void RequireObjectWithKeys(const nlohmann::json& value, const std::string& path,
                           std::initializer_list<std::string_view> allowed);

// The value must be an array; returns it.
const nlohmann::json& RequireArray(const nlohmann::json& value, const std::string& path);

// A hexadecimal string such as "0x6040" (or "-0x10" where negative values are allowed) as an
// integer; kOutOfRange when its digits do not fit int64.
enum class HexText { kValue, kNotHex, kOutOfRange };
HexText ReadHexText(std::string_view text, bool negative_allowed, int64_t& value);

// An integer given as a JSON number or as a hexadecimal string ("0x6040"), within [min, max].
int64_t ReadInteger(const nlohmann::json& value, const std::string& path, int64_t min, int64_t max);
uint32_t ReadU32(const nlohmann::json& value, const std::string& path);
// A JSON number (integer or not) within [min, max].
double ReadNumber(const nlohmann::json& value, const std::string& path, double min, double max);
bool ReadBool(const nlohmann::json& value, const std::string& path);
std::string ReadString(const nlohmann::json& value, const std::string& path);

}  // namespace zsim
