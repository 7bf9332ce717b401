// The C library's mathematics, in every Linux installation.
#pragma once

namespace test_support {

inline constexpr const char* kLibraryEverySystemHas = "libm.so.6";

}  // namespace test_support
