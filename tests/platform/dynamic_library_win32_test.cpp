// The Windows counterpart of dynamic_library_test.cpp: the system's loader with the current
// directory taken out of its search, while the executable's directory, the system folder and PATH
// are still searched.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/winapi/dynamic_library.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlantedName = "PlantedLibrary.DLL";

// Built into a directory of its own beside the test program (see CMakeLists.txt).
fs::path PlantDirectory() {
  return fs::path(platform::ExecutableDirectory()) / "planted_library";
}

// Restores the working directory and PATH whatever the test does.
class SearchPathGuard {
 public:
  SearchPathGuard() : directory_(fs::current_path()) {
    const char* path = std::getenv("PATH");
    path_ = path != nullptr ? path : "";
  }
  ~SearchPathGuard() {
    fs::current_path(directory_);
    _putenv_s("PATH", path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  fs::path directory_;
  std::string path_;
};

TEST(ApplicationName, IsTheExecutableFileNameWithoutDirectoryOrExtension) {
  EXPECT_STREQ(platform::ApplicationName(), "platform_tests");
  EXPECT_TRUE(fs::exists(fs::path(platform::ExecutableDirectory()) / "platform_tests.exe"));
}

TEST(LoadLibraryOutsideCurrentDirectory, FailsCleanlyForMissingAndEmptyNames) {
  EXPECT_EQ(platform::LoadLibraryOutsideCurrentDirectory("NoSuchLibrary.DLL"), nullptr);
  EXPECT_EQ(platform::LoadLibraryOutsideCurrentDirectory(""), nullptr);
  EXPECT_EQ(platform::LoadLibraryOutsideCurrentDirectory(nullptr), nullptr);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST(LoadLibraryOutsideCurrentDirectory,
     FindsSystemLibrariesByBareNameAndResolvesTheirEntryPoints) {
  // Not loaded into a test program by anything else, so the system folder is really searched.
  HMODULE version = platform::LoadLibraryOutsideCurrentDirectory("version.dll");
  ASSERT_NE(version, nullptr);
  EXPECT_NE(GetProcAddress(version, "GetFileVersionInfoSizeA"), nullptr);
  EXPECT_EQ(GetProcAddress(version, "no_such_entry_point"), nullptr);
  EXPECT_NE(FreeLibrary(version), FALSE);
}

// A library planted in the current directory must not be loaded by its bare name; the same file
// is loaded by path, and by bare name once its directory is on PATH, where an SDK installer puts
// it.
TEST(LoadLibraryOutsideCurrentDirectory, NeverSearchesTheCurrentDirectoryButStillSearchesPath) {
  const fs::path plant_directory = PlantDirectory();
  ASSERT_TRUE(fs::exists(plant_directory / kPlantedName));
  SearchPathGuard guard;
  fs::current_path(plant_directory);

  HMODULE from_current_directory = platform::LoadLibraryOutsideCurrentDirectory(kPlantedName);
  EXPECT_EQ(from_current_directory, nullptr);
  if (from_current_directory != nullptr) FreeLibrary(from_current_directory);

  HMODULE by_path = platform::LoadLibraryOutsideCurrentDirectory(
      (plant_directory / kPlantedName).string().c_str());
  ASSERT_NE(by_path, nullptr);
  EXPECT_NE(GetProcAddress(by_path, "planted_library_marker"), nullptr);
  FreeLibrary(by_path);

  fs::current_path(fs::temp_directory_path());
  _putenv_s("PATH", (plant_directory.string() + ";" + guard.path()).c_str());
  HMODULE on_path = platform::LoadLibraryOutsideCurrentDirectory(kPlantedName);
  ASSERT_NE(on_path, nullptr);
  EXPECT_NE(GetProcAddress(on_path, "planted_library_marker"), nullptr);
  FreeLibrary(on_path);
}

}  // namespace
