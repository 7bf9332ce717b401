/*
 * Picks one picture out of an icon's raw bytes and unpacks bitmap pictures into ARGB pixels.
 * IconImageForSize lists the images through ReadIconFile and returns the bytes of the best one,
 * which IsPngImage can classify and DecodeIconBitmap can read when they are a 32-bit bitmap. The
 * spans handed out point into the caller's bytes, so those bytes must outlive them; the decoded
 * pixels are a copy of their own.
 */
#include "platform/afx/icon_file.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace afx {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Little-endian and without a bounds check: the caller must know that at + 1 lies inside the data.
uint16_t Word(std::span<const unsigned char> data, std::size_t at) {
  return static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
}

uint32_t DoubleWord(std::span<const unsigned char> data, std::size_t at) {
  return static_cast<uint32_t>(Word(data, at)) | (static_cast<uint32_t>(Word(data, at + 2)) << 16);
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
  // The whole directory must be present before any entry is read, because Word and DoubleWord
  // check nothing.
  if (data.size() < kHeaderSize + count * kEntrySize) return {};
  std::vector<IconImage> images;
  images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + i * kEntrySize;
    const uint32_t size = DoubleWord(data, entry + 8);
    const uint32_t offset = DoubleWord(data, entry + 12);
    // Testing the offset first keeps the subtraction from wrapping. With 100 bytes, offset 90 and
    // size 20, 20 > 10 rejects the file.
    if (size == 0 || offset > data.size() || size > data.size() - offset) return {};
    IconImage image;
    image.width = data[entry] == 0 ? 256 : data[entry];
    image.height = data[entry + 1] == 0 ? 256 : data[entry + 1];
    image.bytes = data.subspan(offset, size);
    image.png = IsPngImage(image.bytes);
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
    // For size 32 and widths 16, 48, 32 the choice moves from 16 to 48 and then to 32; for size 64
    // it stays at 48. Equal widths keep the earlier entry.
    if (best == nullptr) {
      best = &image;
    } else if (best->width < size) {
      if (image.width > best->width) best = &image;  // the widest while none is big enough
    } else if (image.width >= size && image.width < best->width) {
      best = &image;  // the smallest that is big enough
    }
  }
  // The image list dies here, but the returned span refers to the icon bytes and not to the list.
  return best != nullptr ? best->bytes : std::span<const unsigned char>();
}

bool IsPngImage(std::span<const unsigned char> bytes) {
  return bytes.size() >= sizeof(kPngSignature) &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

std::optional<IconPixels> DecodeIconBitmap(std::span<const unsigned char> bytes) {
  constexpr std::size_t kInfoHeaderSize = 40;
  if (bytes.size() < kInfoHeaderSize || DoubleWord(bytes, 0) < kInfoHeaderSize) return std::nullopt;
  const auto width = static_cast<int32_t>(DoubleWord(bytes, 4));
  // The height counts the colour rows and the mask's: twice the picture's.
  const auto doubled_height = static_cast<int32_t>(DoubleWord(bytes, 8));
  const uint16_t bits_per_pixel = Word(bytes, 14);
  const uint32_t compression = DoubleWord(bytes, 16);
  if (width <= 0 || width > 256 || doubled_height <= 0 || doubled_height > 512 ||
      doubled_height % 2 != 0 || bits_per_pixel != 32 || compression != 0) {
    return std::nullopt;
  }
  const int height = doubled_height / 2;
  // The header's own size field is used, so a header longer than 40 bytes is skipped in full.
  const std::size_t colours = DoubleWord(bytes, 0);  // the colour rows follow the header
  if (colours > bytes.size()) return std::nullopt;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  // Mask rows are padded to whole 32-bit words: width 48 gives 79 / 32 = 2 words, 8 bytes.
  const std::size_t mask_row_bytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t mask = colours + row_bytes * static_cast<std::size_t>(height);
  // The limit of 256 x 256 above keeps these sums small, and this one check covers every read in
  // the loops below.
  if (bytes.size() < mask + mask_row_bytes * static_cast<std::size_t>(height)) return std::nullopt;

  IconPixels pixels{width, height, std::vector<uint32_t>(static_cast<std::size_t>(width) * height)};
  bool any_alpha = false;
  for (int row = 0; row < height; ++row) {
    // The last stored row is the top one: with height 32, row 0 reads stored row 31.
    const std::size_t from = colours + row_bytes * static_cast<std::size_t>(height - 1 - row);
    for (int x = 0; x < width; ++x) {
      // B, G, R, A in the file: one little-endian 0xAARRGGBB word.
      const uint32_t pixel = DoubleWord(bytes, from + static_cast<std::size_t>(x) * 4);
      any_alpha = any_alpha || (pixel >> 24) != 0;
      pixels.argb[static_cast<std::size_t>(row) * width + x] = pixel;
    }
  }
  if (!any_alpha) {
    for (int row = 0; row < height; ++row) {
      const std::size_t from = mask + mask_row_bytes * static_cast<std::size_t>(height - 1 - row);
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1 of the row.
        const bool transparent = (bytes[from + x / 8] & (0x80 >> (x % 8))) != 0;
        uint32_t& pixel = pixels.argb[static_cast<std::size_t>(row) * width + x];
        // Opaque pixels get full alpha, since their stored 0 would leave the whole picture
        // invisible.
        pixel = transparent ? 0 : pixel | 0xFF000000u;
      }
    }
  }
  return pixels;
}

}  // namespace afx
