// The calling convention of the SDK library's entry points, for the program's slots and the
// simulated library alike. It matters on 32-bit Windows only, where it is the build setting
// VEXO_SDK_CALLCONV (cdecl, or stdcall: the build then defines VEXO_SDK_CALLCONV_STDCALL); 64-bit
// Windows and other systems have one convention. The variadic entry point (ecUtl_ShowError_A)
// and the simulated library's host functions are __cdecl whatever the setting.
#pragma once

// VEXO_SDK_CALL and VEXO_SDK_VARIADIC_CALL, one definition per system (sdk_callconv_system.h).
#include "sdk_callconv_system.h"
