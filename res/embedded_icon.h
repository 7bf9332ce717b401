// The application icon (resource 128) as PNG bytes, embedded from vexo_testapp.png at build time.
#pragma once

#include <span>

namespace res {

std::span<const unsigned char> MainFrameIconPng();

}  // namespace res
