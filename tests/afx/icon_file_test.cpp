// Choosing the image of an icon for the size a window asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/afx/icon_file.h"
#include "res/embedded_icon.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Entry {
  int width;  // 256 is written as 0, as icon files do
  bool png;
  uint32_t claimed_size = 0;  // 0: the image's real size
};

void PutWord(Bytes& out, std::size_t at, uint32_t value) {
  out[at] = static_cast<unsigned char>(value);
  out[at + 1] = static_cast<unsigned char>(value >> 8);
}

void PutDoubleWord(Bytes& out, std::size_t at, uint32_t value) {
  PutWord(out, at, value & 0xFFFF);
  PutWord(out, at + 2, value >> 16);
}

// An icon file whose images are 12 bytes each: a PNG signature, or a bitmap header's start,
// followed by the width, so that a test can tell which image it got.
Bytes IconFile(const std::vector<Entry>& entries) {
  Bytes out(6 + 16 * entries.size());
  PutWord(out, 2, 1);
  PutWord(out, 4, static_cast<uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    Bytes image = e.png ? Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} : Bytes{40, 0, 0, 0};
    image.resize(12, static_cast<unsigned char>(e.width));
    const std::size_t entry = 6 + 16 * i;
    out[entry] = out[entry + 1] = static_cast<unsigned char>(e.width == 256 ? 0 : e.width);
    PutDoubleWord(out, entry + 8, e.claimed_size != 0 ? e.claimed_size : 12);
    PutDoubleWord(out, entry + 12, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), image.begin(), image.end());
  }
  return out;
}

int WidthOf(std::span<const unsigned char> image) {
  return image.empty() ? -1 : image.back();
}

TEST(IconFile, TheSmallestImageAtLeastTheSizeElseTheWidest) {
  // Entry order in a file is free; the choice must not depend on it.
  const Bytes file = IconFile({{48, true}, {256, true}, {16, true}, {32, false}, {24, true}});
  struct Case {
    int size;
    bool png_only;
    int expected_width;  // 0 stands for 256, the byte the image carries
  };
  for (const Case& c :
       {Case{16, true, 16}, Case{20, true, 24}, Case{32, true, 48}, Case{32, false, 32},
        Case{49, true, 0}, Case{512, true, 0}, Case{1, false, 16}}) {
    EXPECT_EQ(WidthOf(afx::IconImageForSize(file, c.size, c.png_only)), c.expected_width)
        << "size " << c.size << (c.png_only ? ", PNG only" : "");
  }
}

TEST(IconFile, PngBytesAreTheirOwnImageAndBrokenFilesGiveNothing) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
  EXPECT_EQ(afx::IconImageForSize(png, 32, true).size(), png.size());

  Bytes truncated_directory = IconFile({{16, true}, {32, true}});
  truncated_directory.resize(6 + 16);  // the second entry is missing
  Bytes image_past_the_end = IconFile({{16, true}, {32, true, 13}});
  Bytes offset_past_the_end = IconFile({{16, true}});
  PutDoubleWord(offset_past_the_end, 6 + 12, 0xFFFFFFF0u);
  const Bytes only_bitmaps = IconFile({{16, false}, {32, false}});
  for (const Bytes* broken : {&truncated_directory, &image_past_the_end, &offset_past_the_end}) {
    EXPECT_TRUE(afx::ReadIconFile(*broken).empty());
    EXPECT_TRUE(afx::IconImageForSize(*broken, 32, false).empty());
  }
  EXPECT_TRUE(afx::IconImageForSize(only_bitmaps, 32, true).empty());
  EXPECT_EQ(WidthOf(afx::IconImageForSize(only_bitmaps, 32, false)), 32);
}

// The program's windows ask for 16 and 32 pixels at its start: those are bitmaps it reads with a
// copy; the large size stays a PNG.
TEST(IconFile, TheProgramsIconHasBitmapsForTheSizesItsWindowsAskForAndAPngAt256) {
  const std::vector<afx::IconImage> images = afx::ReadIconFile(res::MainFrameIcon());
  ASSERT_FALSE(images.empty()) << "the embedded icon is not an icon file";
  for (int size : {16, 32, 48, 256}) {
    const afx::IconImage* found = nullptr;
    for (const afx::IconImage& image : images) {
      if (image.width == size && image.height == size) found = &image;
    }
    ASSERT_NE(found, nullptr) << size << " pixels";
    EXPECT_EQ(found->png, size == 256) << size << " pixels";
    if (!found->png) {
      const std::optional<afx::IconPixels> pixels = afx::DecodeIconBitmap(found->bytes);
      ASSERT_TRUE(pixels.has_value()) << size << " pixels";
      EXPECT_EQ(pixels->width, size);
      EXPECT_EQ(pixels->height, size);
    }
  }
}

// A 32-bit icon bitmap of `width` x `height` pixels: header, colour rows bottom-up, mask rows
// bottom-up padded to 32 bits. `top_down` lists the pixels from the top row, as 0xAARRGGBB.
Bytes IconBitmap(int width, int height, const std::vector<uint32_t>& top_down,
                 const std::vector<bool>& transparent_top_down = {}) {
  Bytes out(40);
  PutDoubleWord(out, 0, 40);
  PutDoubleWord(out, 4, static_cast<uint32_t>(width));
  PutDoubleWord(out, 8, static_cast<uint32_t>(2 * height));
  PutWord(out, 12, 1);
  PutWord(out, 14, 32);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = top_down[static_cast<std::size_t>(row * width + x)];
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(pixel >> (8 * i)));
    }
  }
  const int mask_row = (width + 31) / 32 * 4;
  for (int row = height - 1; row >= 0; --row) {
    Bytes mask(static_cast<std::size_t>(mask_row));
    for (int x = 0; x < width && !transparent_top_down.empty(); ++x) {
      if (transparent_top_down[static_cast<std::size_t>(row * width + x)]) {
        mask[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

TEST(IconFile, BitmapsReadTopRowFirstWithTheirAlphaOrElseTheirMask) {
  // 3 x 2: rows must come out flipped, and a row's pixels in order.
  const std::vector<uint32_t> with_alpha = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu,
                                            0x11223344u, 0xFFFFFFFFu, 0x01020304u};
  const std::optional<afx::IconPixels> read = afx::DecodeIconBitmap(IconBitmap(3, 2, with_alpha));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 3);
  EXPECT_EQ(read->height, 2);
  EXPECT_EQ(read->argb, with_alpha);

  // Every alpha 0: an icon without an alpha channel, whose mask says what is transparent.
  const std::vector<uint32_t> no_alpha = {0x00FF0000u, 0x0000FF00u, 0x000000FFu,
                                          0x00123456u, 0x00ABCDEFu, 0x00000000u};
  const std::optional<afx::IconPixels> masked =
      afx::DecodeIconBitmap(IconBitmap(3, 2, no_alpha, {false, true, false, true, false, false}));
  ASSERT_TRUE(masked.has_value());
  EXPECT_EQ(masked->argb,
            (std::vector<uint32_t>{0xFFFF0000u, 0, 0xFF0000FFu, 0, 0xFFABCDEFu, 0xFF000000u}));
}

TEST(IconFile, BitmapsTheFrameworkDoesNotReadGiveNothing) {
  const Bytes good = IconBitmap(2, 2, {1, 2, 3, 4});
  auto changed = [&](std::size_t at, uint32_t value) {
    Bytes bytes = good;
    PutDoubleWord(bytes, at, value);
    return bytes;
  };
  Bytes eight_bits = good;
  PutWord(eight_bits, 14, 8);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"header only", Bytes(good.begin(), good.begin() + 40)},
      {"mask cut short", Bytes(good.begin(), good.end() - 1)},
      {"8 bits per pixel", eight_bits},
      {"compressed", changed(16, 3)},
      {"odd height", changed(8, 3)},
      {"no width", changed(4, 0)},
      {"negative height", changed(8, 0xFFFFFFFCu)},
      {"huge width", changed(4, 0x7FFFFFFFu)},
      {"header size past the end", changed(0, 0xFFFFFF00u)},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(afx::DecodeIconBitmap(bytes).has_value()) << name;
  }
}

}  // namespace
