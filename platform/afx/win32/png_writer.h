// PNG files from 8-bit RGB pixels, through Debian's header-only stb image writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace afx::win32 {

// Rows top to bottom, three bytes per pixel; false with `error` set when the file cannot be
// written.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error);

}  // namespace afx::win32
