#include "platform/afx/win32/png_writer.h"

#include "platform/files/replacing_file.h"

// The image is encoded into memory through the writer's callback and saved whole or not at all,
// by its UTF-16 name inside platform/files: the writer's own file functions would truncate an
// earlier file first and open the path in the ANSI code page.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace afx::win32 {
namespace {

void AppendToMemory(void* context, void* data, int size) {
  if (size > 0)
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    error = "the image has no pixels";
    return false;
  }
  std::string png;
  if (stbi_write_png_to_func(&AppendToMemory, &png, width, height, 3, rgb.data(), width * 3) == 0) {
    error = path + ": encoding the image as PNG failed";
    return false;
  }
  return platform::WriteFileReplacing(path, png, error);
}

}  // namespace afx::win32
