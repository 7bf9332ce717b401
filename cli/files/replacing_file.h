// The tool's files written whole or not at all, as the panel writes its own (platform/files).
#pragma once

#include "platform/files/replacing_file.h"

namespace vexo_cli {

using platform::ReplacingFile;
using platform::WriteFileReplacing;

}  // namespace vexo_cli
