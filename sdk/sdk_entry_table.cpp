// The slots of the entry points that the program resolves but never calls, and the table of every
// name with its slot, both from the one list (sdk_entry_points.inc).
#include "sdk/sdk_entry_table.h"

// clang-format off
#define VEXO_SDK_CALLED(name)
#define VEXO_SDK_RESOLVED(name) sdk::UntypedSlot name;
#include "sdk/sdk_entry_points.inc"
#undef VEXO_SDK_CALLED
#undef VEXO_SDK_RESOLVED

namespace {
constexpr std::size_t kListedEntryCount = 0
#define VEXO_SDK_CALLED(name) + 1
#define VEXO_SDK_RESOLVED(name) + 1
#include "sdk/sdk_entry_points.inc"
#undef VEXO_SDK_CALLED
#undef VEXO_SDK_RESOLVED
    ;
}  // namespace
static_assert(kListedEntryCount == kSdkEntryCount, "the table holds every listed entry point");

const SdkEntry SdkEntryTable[kSdkEntryCount + 1] = {
#define VEXO_SDK_CALLED(name) {#name, &name},
#define VEXO_SDK_RESOLVED(name) {#name, &name},
#include "sdk/sdk_entry_points.inc"
#undef VEXO_SDK_CALLED
#undef VEXO_SDK_RESOLVED
    {nullptr, nullptr},
};
// clang-format on
