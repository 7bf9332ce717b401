// A setting's option help names the object the setting is kept in, as the table records it, so the
// two cannot drift apart unseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "drive/drive_settings.h"

namespace {

using drive_settings::DriveSetting;

TEST(DriveSettings, EachHelpNamesTheSettingsObject) {
  for (const auto& group : {drive_settings::kProfileSettings, drive_settings::kHomingSettings}) {
    for (const DriveSetting* setting : group) {
      char object[16];
      if (setting->sub == 0) {
        std::snprintf(object, sizeof(object), "0x%04X", static_cast<unsigned>(setting->index));
      } else {
        std::snprintf(object, sizeof(object), "0x%04X:%u", static_cast<unsigned>(setting->index),
                      static_cast<unsigned>(setting->sub));
      }
      EXPECT_NE(std::string(setting->help).find(object), std::string::npos)
          << setting->label << ": " << setting->help;
      EXPECT_LE(setting->low, setting->high) << setting->label;
    }
  }
}

}  // namespace
