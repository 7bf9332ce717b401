// 32-bit Windows has two conventions, and the build setting picks the entry points' one; 64-bit
// Windows has one.
#pragma once

#if !defined(_WIN64)
#ifdef VEXO_SDK_CALLCONV_STDCALL
#define VEXO_SDK_CALL __stdcall
#else
#define VEXO_SDK_CALL __cdecl
#endif
#define VEXO_SDK_VARIADIC_CALL __cdecl
#else
#define VEXO_SDK_CALL
#define VEXO_SDK_VARIADIC_CALL
#endif
