// The system's own kernel32, in every Windows process.
#pragma once

namespace test_support {

inline constexpr const char* kLibraryEverySystemHas = "kernel32.dll";

}  // namespace test_support
