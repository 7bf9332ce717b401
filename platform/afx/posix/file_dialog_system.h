// The save dialog's flag, with the value Windows gives it.
#pragma once

#include "platform/afx/afx_defs.h"

inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
