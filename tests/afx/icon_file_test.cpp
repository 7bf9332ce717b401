// Choosing the image of an icon for the size a window asks for.
#include <gtest/gtest.h>

#include <cstdint>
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

TEST(IconFile, TheProgramsIconHasAPngImageForEachSizeItsWindowsAskFor) {
  const std::vector<afx::IconImage> images = afx::ReadIconFile(res::MainFrameIcon());
  ASSERT_FALSE(images.empty()) << "the embedded icon is not an icon file";
  for (int size : {16, 32, 48, 256}) {
    bool found = false;
    for (const afx::IconImage& image : images) {
      found = found || (image.png && image.width == size && image.height == size);
    }
    EXPECT_TRUE(found) << size << " pixels";
  }
}

}  // namespace
