// Everything the program's windows are built from: both dialog templates, the string table and the
// application icon. main() and the tests hand it to the framework with afx::UseResources.
#pragma once

#include "platform/afx/resources.h"

namespace res {

const afx::ResourceSet& ProgramResources();

}  // namespace res
