// The running executable's full path, read the way each system offers it; empty if unreadable.
#pragma once

#include <string>

namespace platform {

std::string ReadExecutablePath();

}  // namespace platform
