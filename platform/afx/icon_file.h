// An icon resource's bytes are either one PNG image or an icon file (.ico) holding the same
// picture in several sizes. Like the system's icon loader, the framework takes the image made
// for the size it needs instead of scaling a large one down, which costs the program's start
// the decoding and smoothing of a 256 x 256 picture for a 32 x 32 window icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace afx {

struct IconImage {
  int width = 0;  // pixels; 256 where the file writes 0
  int height = 0;
  bool png = false;                      // else a device-independent bitmap
  std::span<const unsigned char> bytes;  // the image itself, inside the icon bytes
};

// The images an icon file lists, in file order; empty when the bytes are not a well-formed
// icon file (an entry reaching outside the bytes makes the whole file unusable).
std::vector<IconImage> ReadIconFile(std::span<const unsigned char> data);

// The image to draw at size x size pixels: the smallest image at least that wide, else the widest
// one; among PNG images only when png_only. For PNG bytes (not an icon file) the bytes
// themselves. Empty when there is nothing fit.
std::span<const unsigned char> IconImageForSize(std::span<const unsigned char> data, int size,
                                                bool png_only);

// Whether the bytes are a PNG stream (else, inside an icon file, a device-independent bitmap).
bool IsPngImage(std::span<const unsigned char> bytes);

// An icon's picture, rows from the top, each pixel one 32-bit 0xAARRGGBB word, not premultiplied.
struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// An icon file's bitmap image as pixels: a BITMAPINFOHEADER, the colour rows bottom-up, then the
// 1-bit transparency mask, as icon files hold their small sizes. Reading one is a copy, where a
// PNG image costs the program's start its decoder's set-up. 32 bits per pixel only, as the
// program's icon has: their alpha channel, or the mask where every alpha is 0 (an icon made before
// alpha channels). Empty for any other depth, a compressed bitmap or bytes that end too soon.
std::optional<IconPixels> DecodeIconBitmap(std::span<const unsigned char> bytes);

}  // namespace afx
