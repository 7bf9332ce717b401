// The box a controller's library shows when its host set no error display of its own; one
// definition per system (posix/, windows/), chosen by the build.
#pragma once

namespace zsim::facade {

// On Windows user32's MessageBoxA; elsewhere the host process's MessageBoxA, found at call time,
// or standard error when the process has none.
void ShowSystemMessage(void* owner, const char* text, const char* caption, unsigned type);

}  // namespace zsim::facade
