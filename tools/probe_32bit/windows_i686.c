/* A 32-bit Windows console program: says that it ran, as a 32-bit process. */
#include <stdio.h>

int main(void) {
  printf("i686 runs, pointers of %u bytes\n", (unsigned)sizeof(void*));
  return 0;
}
