#include "platform/afx/icon_file.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace afx {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint16_t Word(std::span<const unsigned char> data, std::size_t at) {
  return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

uint32_t DoubleWord(std::span<const unsigned char> data, std::size_t at) {
  return static_cast<uint32_t>(Word(data, at)) | (static_cast<uint32_t>(Word(data, at + 2)) << 16);
}

bool StartsWithPng(std::span<const unsigned char> data) {
  return data.size() >= sizeof(kPngSignature) &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
}

bool IsIconFile(std::span<const unsigned char> data) {
  // Reserved 0, type 1 (icon; 2 would be a cursor), at least one image.
  return data.size() >= kHeaderSize && Word(data, 0) == 0 && Word(data, 2) == 1 &&
         Word(data, 4) > 0;
}

}  // namespace

std::vector<IconImage> ReadIconFile(std::span<const unsigned char> data) {
  if (!IsIconFile(data)) return {};
  const std::size_t count = Word(data, 4);
  if (data.size() < kHeaderSize + count * kEntrySize) return {};
  std::vector<IconImage> images;
  images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + i * kEntrySize;
    const uint32_t size = DoubleWord(data, entry + 8);
    const uint32_t offset = DoubleWord(data, entry + 12);
    if (size == 0 || offset > data.size() || size > data.size() - offset) return {};
    IconImage image;
    image.width = data[entry] == 0 ? 256 : data[entry];
    image.height = data[entry + 1] == 0 ? 256 : data[entry + 1];
    image.bytes = data.subspan(offset, size);
    image.png = StartsWithPng(image.bytes);
    images.push_back(image);
  }
  return images;
}

std::span<const unsigned char> IconImageForSize(std::span<const unsigned char> data, int size,
                                                bool png_only) {
  if (!IsIconFile(data)) return data;
  const IconImage* best = nullptr;
  const std::vector<IconImage> images = ReadIconFile(data);
  for (const IconImage& image : images) {
    if (png_only && !image.png) continue;
    if (best == nullptr) {
      best = &image;
    } else if (best->width < size) {
      if (image.width > best->width) best = &image;  // the widest while none is big enough
    } else if (image.width >= size && image.width < best->width) {
      best = &image;  // the smallest that is big enough
    }
  }
  return best != nullptr ? best->bytes : std::span<const unsigned char>();
}

}  // namespace afx
