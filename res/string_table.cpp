#include "res/string_table.h"

#include "res/resource.h"

namespace res {
namespace {

constexpr afx::StringResource kStrings[] = {
    // The system-menu entry that opens the About box.
    {IDS_ABOUTBOX, "Vexo_TestApp 정보(&A)..."},
    // The entries under it that open the windows beside the panel.
    {IDS_DIAGNOSIS, "Drive &Diagnosis..."},
    {IDS_SCOPE, "&Scope..."},
};

}  // namespace

std::span<const afx::StringResource> StringTable() {
  return kStrings;
}

}  // namespace res
