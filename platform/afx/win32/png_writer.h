// PNG files from 8-bit RGB pixels, through Debian's header-only stb image writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace afx::win32 {

// Rows top to bottom, three bytes per pixel; saved whole or not at all (platform/files), false
// with `error` (which step failed and why) when it was not.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error);

}  // namespace afx::win32
