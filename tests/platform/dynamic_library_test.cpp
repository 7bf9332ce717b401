/*
 * Checks how the program names itself and how it finds libraries at run time. A bare name must
 * resolve through the system's library search but not through the current directory, while an
 * explicit path still loads from there. Names that cannot be loaded give a null module, and the
 * lookup and release calls accept that null.
 */
#include "platform/winapi/dynamic_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ApplicationName, IsTheExecutableFileNameWithoutDirectoryOrExtension) {
  // Holds only while the test executable is built under this name.
  EXPECT_STREQ(platform::ApplicationName(), "platform_tests");
  EXPECT_TRUE(fs::exists(fs::path(platform::ExecutableDirectory()) / "platform_tests"));
}

TEST(LoadLibraryOutsideCurrentDirectory, FailsCleanlyForMissingAndEmptyNames) {
  EXPECT_EQ(platform::LoadLibraryOutsideCurrentDirectory("NoSuchLibrary.DLL"), nullptr);
  EXPECT_EQ(platform::LoadLibraryOutsideCurrentDirectory(""), nullptr);
  EXPECT_EQ(platform::LoadLibraryOutsideCurrentDirectory(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "anything"), nullptr);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST(LoadLibraryOutsideCurrentDirectory,
     FindsSystemLibrariesByBareNameAndResolvesTheirEntryPoints) {
  HMODULE libm = platform::LoadLibraryOutsideCurrentDirectory("libm.so.6");
  ASSERT_NE(libm, nullptr);
  EXPECT_NE(GetProcAddress(libm, "cos"), nullptr);
  EXPECT_EQ(GetProcAddress(libm, "no_such_entry_point"), nullptr);
  EXPECT_EQ(FreeLibrary(libm), TRUE);
}

// A library file planted in the current directory must not be loaded by bare name: the original's
// search order would have run it.
TEST(LoadLibraryOutsideCurrentDirectory, NeverLoadsABareNameFromTheCurrentDirectory) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path directory = fs::temp_directory_path() / ("vexo_plant_" + std::to_string(getpid()));
  fs::create_directories(directory);
  const fs::path planted = directory / "PlantedLibrary.DLL";
  // dladdr gives the file that holds cos, so the planted copy is a genuine loadable library.
  // Without that, the bare name could fail merely because the file was bad. The inner cast picks
  // the double overload of std::cos.
  Dl_info math_library{};
  ASSERT_NE(
      dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &math_library),
      0);
  fs::copy_file(math_library.dli_fname, planted, fs::copy_options::overwrite_existing);
  const fs::path previous = fs::current_path();
  fs::current_path(directory);

  HMODULE by_bare_name = platform::LoadLibraryOutsideCurrentDirectory("PlantedLibrary.DLL");
  HMODULE by_path = platform::LoadLibraryOutsideCurrentDirectory(planted.c_str());

  // Both loads are done by now; the working directory is restored before the checks and before the
  // planted directory is removed.
  fs::current_path(previous);
  EXPECT_EQ(by_bare_name, nullptr);
  EXPECT_NE(by_path, nullptr);  // the same file is loadable when asked for by path
  if (by_path != nullptr) FreeLibrary(by_path);
  fs::remove_all(directory);
}

}  // namespace
