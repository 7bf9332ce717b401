// The stack-restoring call where the convention matters: 32-bit Windows. 64-bit Windows has one
// convention and calls the library directly.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(__i386__)
#define VEXO_SDK_STACK_SAFE_CALLS 1

extern "C" uint32_t vexo_CallRestoringStack(void (*function)(), const uint32_t* words,
                                            uint32_t count);

namespace sdk::detail {

// One 32-bit stack slot per argument, extended as the compiler extends it for a prototyped call.
template <typename T>
uint32_t ToStackWord(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
  } else {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(uint32_t));
    using Wide = std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>;
    return static_cast<uint32_t>(static_cast<Wide>(value));
  }
}

template <typename R>
R FromResultWord(uint32_t word) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<R>(static_cast<uintptr_t>(word));
  } else {
    static_assert(std::is_integral_v<R> && sizeof(R) <= sizeof(uint32_t));
    return static_cast<R>(word);
  }
}

template <typename R, typename... Args>
R CallRestoringStack(void (*function)(), Args... args) {
  const uint32_t words[sizeof...(Args) + 1] = {ToStackWord(args)..., 0};
  return FromResultWord<R>(
      vexo_CallRestoringStack(function, words, static_cast<uint32_t>(sizeof...(Args))));
}

}  // namespace sdk::detail

#endif
