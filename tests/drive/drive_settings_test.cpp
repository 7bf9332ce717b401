// A setting's option help names the object the setting is kept in and its unit, as the object table
// records them, and a setting never takes a value its object cannot hold, so the two cannot drift
// apart unseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "drive/drive_settings.h"

namespace {

using drive_settings::DriveSetting;

TEST(DriveSettings, EachHelpNamesTheSettingsObjectAndItsUnit) {
  for (const auto& group : {drive_settings::kProfileSettings, drive_settings::kHomingSettings}) {
    for (const DriveSetting* setting : group) {
      const cia402::ObjectDescription& object = setting->object;
      char name[16];
      if (object.sub == 0) {
        std::snprintf(name, sizeof(name), "0x%04X", static_cast<unsigned>(object.index));
      } else {
        std::snprintf(name, sizeof(name), "0x%04X:%u", static_cast<unsigned>(object.index),
                      static_cast<unsigned>(object.sub));
      }
      const std::string help = setting->help;
      EXPECT_NE(help.find(name), std::string::npos) << setting->label << ": " << help;
      EXPECT_NE(help.find(object.unit), std::string::npos) << setting->label << ": " << help;
    }
  }
}

// The homing speeds and acceleration are unsigned: a negative one would be written as a huge number
// and saved as one.
TEST(DriveSettings, TakeOnlyWhatTheirObjectHolds) {
  for (const auto& group : {drive_settings::kProfileSettings, drive_settings::kHomingSettings}) {
    for (const DriveSetting* setting : group) {
      EXPECT_LE(setting->low, setting->high) << setting->label;
      EXPECT_GE(setting->low, setting->object.Lowest()) << setting->label;
      EXPECT_LE(setting->high, setting->object.Highest()) << setting->label;
      if (!setting->object.IsSigned()) {
        EXPECT_EQ(setting->low, 0) << setting->label;
        EXPECT_NE(std::string(setting->help).find("0 or more"), std::string::npos)
            << setting->label;
      }
    }
  }
}

}  // namespace
