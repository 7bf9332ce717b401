#include "sim/facade/system_message_box.h"

#include <dlfcn.h>

#include <cstdio>

namespace zsim::facade {
namespace {

using MessageBoxFunction = int (*)(void* owner, const char* text, const char* caption,
                                   unsigned type);

MessageBoxFunction FindHostMessageBox() {
  // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
  return reinterpret_cast<MessageBoxFunction>(dlsym(RTLD_DEFAULT, "MessageBoxA"));
}

}  // namespace

void ShowSystemMessage(void* owner, const char* text, const char* caption, unsigned type) {
  if (const MessageBoxFunction message_box = FindHostMessageBox()) {
    message_box(owner, text, caption, type);
  } else {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    std::fflush(stderr);
  }
}

}  // namespace zsim::facade
