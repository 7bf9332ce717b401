// The one place where the tool reaches past the SDK's entry points into the simulated controller
// library: its host settings (sim/facade/zsim_host.h), looked up by name in the library loaded, so
// a controller's own library, which has none of them, is used as it is.
#pragma once

namespace vexo_cli {

using LibraryBoxDisplay = int (*)(void* owner, const char* text, const char* caption,
                                  unsigned type);

// Where the simulated library shows its error boxes; null gives it back its own way. Does nothing
// with a library that lacks the setting.
void SetSimulatedLibraryBoxDisplay(LibraryBoxDisplay display);

}  // namespace vexo_cli
