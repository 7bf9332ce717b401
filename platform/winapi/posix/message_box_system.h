// The host's box under user32's name, exported by the process so that a loaded SDK library finds
// it.
#pragma once

#include "platform/winapi/win_types.h"

extern "C" int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
