// A drive axis's parameter set as a JSON file: the drive's identity, the axis it was saved from,
// and each object with its size, sign and value. Objects are kept as axis 1's, so a set saved
// from one axis can be loaded onto another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/drive_io/drive_identity.h"
#include "cli/drive_io/sized_object.h"

namespace vexo_cli {

struct Parameter {
  uint16_t index = 0;  // axis 1's
  uint8_t sub = 0;
  int32_t size = 4;
  bool is_signed = false;
  std::string name;  // empty for an object the user added
  int64_t value = 0;
};

struct ParameterFile {
  DriveIdentity identity;
  int32_t axis = 1;
  std::vector<Parameter> parameters;
};

// What the panel and the drive's profile use: profile, homing, limits, stop reactions and windows.
std::vector<Parameter> StandardParameters();
// The standard set and then the objects named, each once.
std::vector<Parameter> ParametersToSave(const std::vector<SizedObject>& extra);

// {"vendor_id": "0x00005A4B", ...}: the identity as the file and the JSON output write it.
nlohmann::ordered_json IdentityJson(const DriveIdentity& identity);
std::string ToJsonText(const ParameterFile& file);
// Checks every field; error says where the file is wrong.
bool FromJsonText(const std::string& text, ParameterFile& file, std::string& error);
// Reads and parses path; error gives the system's reason or what is wrong in it.
bool ReadParameterFile(const std::string& path, ParameterFile& file, std::string& error);

// The value as the object's bytes read it (two's complement for a signed object).
uint64_t RawBits(const Parameter& parameter);

}  // namespace vexo_cli
