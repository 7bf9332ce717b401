// The application icon (resource 128): the bytes of Vexo_TestApp.ico, the icon file the Windows
// resource script uses, embedded at build time; it holds the picture in 16, 32, 48 and 256 pixels.
#pragma once

#include <span>

namespace res {

std::span<const unsigned char> MainFrameIcon();

}  // namespace res
