// MessageBoxA is user32's alone (windows.h, through win_types.h); the program declares none.
#pragma once

#include "platform/winapi/win_types.h"
