// Two ways of calling a function with 32-bit argument words on 32-bit Windows, each reporting how
// far the stack pointer moved across the call (in bytes, after minus before):
// - MeasureRestoringCall goes through vexo_CallRestoringStack, as the program's SDK slots do;
// - MeasurePlainCall pushes the words and calls, as a caller that assumes __cdecl would, and leaves
//   the stack as the callee left it, so a callee that removes its arguments shows here.
// Both are written in assembly, so no compiler code between the call and the measurement can
// hide a moved stack pointer.
#pragma once

#include <cstdint>

extern "C" {
uint32_t vexo_test_MeasureRestoringCall(void (*function)(), const uint32_t* words, uint32_t count,
                                        int32_t* stack_change);
uint32_t vexo_test_MeasurePlainCall(void (*function)(), const uint32_t* words, uint32_t count,
                                    int32_t* stack_change);
}
