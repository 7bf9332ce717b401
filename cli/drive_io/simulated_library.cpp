/*
 * Finds the box setting by name in the loaded library at each call and hands the display function
 * over if the export exists.
 */
#include "cli/drive_io/simulated_library.h"

#include <type_traits>

#include "sdk/sdk_loader.h"
#include "sim/facade/zsim_host.h"

namespace vexo_cli {

// Stops the build if the two signatures ever differ, since the pointer is called through the
// host's type.
static_assert(std::is_same_v<LibraryBoxDisplay, zsim_ErrorDisplayFn>);

void SetSimulatedLibraryBoxDisplay(LibraryBoxDisplay display) {
  if (auto set =
          reinterpret_cast<zsim_SetErrorDisplay_t>(SdkLibraryExport("zsim_SetErrorDisplay"))) {
    set(display);
  }
}

}  // namespace vexo_cli
