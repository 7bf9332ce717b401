// Calls into the SDK library on 32-bit Windows that survive either calling convention. __cdecl
// leaves the arguments for the caller to remove, __stdcall removes them itself; a caller that
// guesses wrong corrupts its stack. The call here keeps the stack pointer of before the call in a
// register that both conventions preserve and restores it afterwards, so whichever convention the
// library was built with, the stack is what it was. Only for entry points with a fixed number of
// arguments of at most 32 bits each and a result of at most 32 bits (all of the program's).
#pragma once

#include <cstdint>
#include <type_traits>

// On 32-bit Windows only: defines VEXO_SDK_STACK_SAFE_CALLS and the call (stack_safe_call_system.h,
// one per system).
#include "stack_safe_call_system.h"
