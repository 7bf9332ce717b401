// One calling convention: the program calls the library directly, and VEXO_SDK_STACK_SAFE_CALLS
// stays undefined.
#pragma once
