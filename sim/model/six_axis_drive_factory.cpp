/*
 * Creates a drive that reports its identity and image sizes but ignores its outputs, after
 * checking only that the settings are null or an object.
 */
#include "sim/model/six_axis_drive_factory.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cia402/cia402.h"
#include "sim/model/config_error.h"

namespace zsim {
namespace {

// Placeholder until the full drive lands: the right identity and image sizes, inputs held at zero.
class MinimalSixAxisDrive final : public SlaveDevice {
 public:
  Identity GetIdentity() const override { return {0x5A45524B, cia402::kSixAxisProductCode, 1, 1}; }
  std::size_t OutputSize() const override { return cia402::kImageSize; }
  std::size_t InputSize() const override { return cia402::kImageSize; }
  void Cycle(const CycleContext&, std::span<const uint8_t>, std::span<uint8_t> inputs) override {
    // The whole input image is rewritten each cycle, so no earlier bytes remain in it.
    std::fill(inputs.begin(), inputs.end(), uint8_t{0});
  }
  // No object can be reached in this drive, so uploads and downloads alike end with an abort code,
  // whatever index is asked for.
  uint32_t SdoUpload(uint16_t, uint8_t, std::span<uint8_t>) override {
    return cia402::abort_code::kObjectMissing;
  }
  uint32_t SdoDownload(uint16_t, uint8_t, std::span<const uint8_t>) override {
    return cia402::abort_code::kObjectMissing;
  }
};

}  // namespace

std::unique_ptr<SlaveDevice> MakeSixAxisDrive(const nlohmann::json& params,
                                              const std::string& where) {
  if (!params.is_null() && !params.is_object()) {
    throw ConfigError(where + ": the six-axis drive's settings must be a JSON object");
  }
  return std::make_unique<MinimalSixAxisDrive>();
}

}  // namespace zsim
