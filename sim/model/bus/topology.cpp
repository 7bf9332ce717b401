/*
 * Turns slave configurations into devices and wraps each one in a node that is handed to the
 * network. BuildNetwork calls MakeDevice slave by slave in configuration order, so a slave's index
 * decides its station address. A ConfigError from one device passes straight through BuildNetwork,
 * and the nodes made so far are freed with their vector.
 */
#include "sim/model/bus/topology.h"

#include "sim/model/configuration/config_error.h"
#include "sim/model/devices/io_module.h"
#include "sim/model/devices/single_axis_servo.h"
#include "sim/model/six_axis_drive/six_axis_drive_factory.h"

namespace zsim {
namespace {

// The simple devices carry the configured identity in their own 0x1018 as well.
Identity WithOverrides(Identity identity, const IdentityOverride& overrides) {
  // A field the configuration leaves out keeps the device's default, so overriding the serial
  // alone does not touch the other three.
  identity.vendor_id = overrides.vendor_id.value_or(identity.vendor_id);
  identity.product_code = overrides.product_code.value_or(identity.product_code);
  identity.revision = overrides.revision.value_or(identity.revision);
  identity.serial = overrides.serial.value_or(identity.serial);
  return identity;
}

}  // namespace

std::unique_ptr<SlaveDevice> MakeDevice(const SlaveConfig& slave) {
  switch (slave.type) {
    case SlaveType::kIo:
      return MakeIoModule(slave.params, slave.where,
                          WithOverrides(IoModule::kDefaultIdentity, slave.identity));
    case SlaveType::kServo:
      return MakeSingleAxisServo(slave.params, slave.where,
                                 WithOverrides(SingleAxisServo::kDefaultIdentity, slave.identity));
    case SlaveType::kSixAxisDrive:
      // No identity goes in here; overrides for this type still reach the SlaveNode, which
      // BuildNetwork gives slave.identity whatever the type.
      return MakeSixAxisDrive(slave.params, slave.where);
  }
  // Every case returns, so only a value outside the three listed gets here.
  throw ConfigError(slave.where + ": unknown slave type");
}

std::unique_ptr<Network> BuildNetwork(const SimConfig& config) {
  std::vector<std::unique_ptr<SlaveNode>> nodes;
  nodes.reserve(config.slaves.size());
  for (std::size_t i = 0; i < config.slaves.size(); ++i) {
    const SlaveConfig& slave = config.slaves[i];
    // The index is added to the first address: slave 2, the third, gets 0x1003.
    nodes.push_back(std::make_unique<SlaveNode>(
        MakeDevice(slave), slave.type, static_cast<uint16_t>(Network::kFirstStationAddress + i),
        slave.identity, slave.faults));
  }
  const NetworkTiming timing{config.mode, config.cycle_micros, config.sdo_latency_cycles,
                             config.sdo_timeout_ms, config.al_timeout_ms};
  return std::make_unique<Network>(timing, std::move(nodes), config.axes, config.faults);
}

}  // namespace zsim
