// vexo_CallRestoringStack for 32-bit Windows (see stack_safe_call.h): copies the argument words
// onto a fresh 16-byte aligned area, calls, and takes the stack pointer back from the frame
// pointer, whatever the callee removed. eax (and edx) carry the result through untouched.
#include "sdk/stack_safe_call.h"

#ifdef VEXO_SDK_STACK_SAFE_CALLS
asm(R"(
  .text
  .globl _vexo_CallRestoringStack
  .def _vexo_CallRestoringStack; .scl 2; .type 32; .endef
_vexo_CallRestoringStack:
  pushl %ebp
  movl %esp, %ebp
  pushl %esi
  movl 12(%ebp), %edx
  movl 16(%ebp), %ecx
  leal 0(,%ecx,4), %eax
  subl %eax, %esp
  andl $-16, %esp
  xorl %eax, %eax
1:
  cmpl %ecx, %eax
  jae 2f
  movl (%edx,%eax,4), %esi
  movl %esi, (%esp,%eax,4)
  incl %eax
  jmp 1b
2:
  call *8(%ebp)
  leal -4(%ebp), %esp
  popl %esi
  popl %ebp
  ret
)");
#endif
