#include "platform/afx/win32/png_writer.h"

#include <cstdio>

#include "platform/winapi/text_encoding.h"

// The writer's own file functions would open the path in the ANSI code page; it writes through a
// callback into a file opened here by its UTF-16 name instead.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace afx::win32 {
namespace {

void WriteToFile(void* context, void* data, int size) {
  auto* file = static_cast<FILE*>(context);
  if (size > 0) std::fwrite(data, 1, static_cast<size_t>(size), file);
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    error = "the image has no pixels";
    return false;
  }
  FILE* file = _wfopen(platform::Utf8ToWide(path).c_str(), L"wb");
  if (file == nullptr) {
    error = "the file " + path + " cannot be opened for writing";
    return false;
  }
  const int written =
      stbi_write_png_to_func(&WriteToFile, file, width, height, 3, rgb.data(), width * 3);
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  std::fclose(file);
  if (written == 0 || !flushed) {
    error = "the image could not be written to " + path;
    return false;
  }
  return true;
}

}  // namespace afx::win32
