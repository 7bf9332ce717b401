#include "stack_measure_i686.h"

// The stack pointer just before the call is kept in esi and the one just after it in edi: both
// conventions preserve those registers, and eax keeps the callee's result to the end.
asm(R"(
  .text
  .globl _vexo_test_MeasureRestoringCall
  .def _vexo_test_MeasureRestoringCall; .scl 2; .type 32; .endef
_vexo_test_MeasureRestoringCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  pushl %edi
  pushl 16(%ebp)
  pushl 12(%ebp)
  pushl 8(%ebp)
  movl %esp, %esi
  call _vexo_CallRestoringStack
  movl %esp, %edi
  subl %esi, %edi
  movl 20(%ebp), %ecx
  movl %edi, (%ecx)
  leal -8(%ebp), %esp
  popl %edi
  popl %esi
  popl %ebp
  ret

  .globl _vexo_test_MeasurePlainCall
  .def _vexo_test_MeasurePlainCall; .scl 2; .type 32; .endef
_vexo_test_MeasurePlainCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  pushl %edi
  movl 12(%ebp), %edx
  movl 16(%ebp), %ecx
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%edx,%ecx,4)
  jmp 1b
2:
  movl %esp, %esi
  call *8(%ebp)
  movl %esp, %edi
  subl %esi, %edi
  movl 20(%ebp), %ecx
  movl %edi, (%ecx)
  leal -8(%ebp), %esp
  popl %edi
  popl %esi
  popl %ebp
  ret
)");
