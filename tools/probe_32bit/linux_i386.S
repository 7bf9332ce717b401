# A static 32-bit Linux program without any library: writes "i386 runs" and exits 0 through the
# kernel's 32-bit system call gate, which is exactly what a kernel without 32-bit support lacks.
  .globl _start
  .text
_start:
  movl $4, %eax
  movl $1, %ebx
  movl $message, %ecx
  movl $length, %edx
  int $0x80
  movl $1, %eax
  xorl %ebx, %ebx
  int $0x80
  .data
message:
  .ascii "i386 runs\n"
  length = . - message
