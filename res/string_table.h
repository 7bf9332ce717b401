// The program's string table.
#pragma once

#include <span>

#include "platform/afx/resources.h"

namespace res {

std::span<const afx::StringResource> StringTable();

}  // namespace res
