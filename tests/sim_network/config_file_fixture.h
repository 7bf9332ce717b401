// A folder of its own for configuration files written by a test, and the loader's complaint about
// one of them ("" when it loads).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "sim/model/configuration/config_error.h"
#include "sim/model/configuration/sim_config.h"

namespace simtest {

class ConfigFile : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("zsim_hostile_" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Complaint(const std::string& path) {
    try {
      zsim::LoadConfigFile(path);
    } catch (const zsim::ConfigError& error) {
      return error.what();
    }
    return "";
  }

  std::filesystem::path directory_;
};

}  // namespace simtest
