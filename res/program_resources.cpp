/*
 * Gathers the four dialog templates, the string table and the icon into one resource set, handed
 * out by reference.
 */
#include "res/program_resources.h"

#include "res/dialog_templates.h"
#include "res/embedded_icon.h"
#include "res/resource.h"
#include "res/string_table.h"

namespace res {
namespace {

const afx::DialogTemplate kDialogs[] = {kAboutDialogTemplate, kMainDialogTemplate,
                                        kDiagnosisDialogTemplate, kScopeDialogTemplate};

const afx::IconResource kIcons[] = {
    {IDR_MAINFRAME, MainFrameIcon()},
};

}  // namespace

const afx::ResourceSet& ProgramResources() {
  // Built on the first call; later calls return the same object.
  static const afx::ResourceSet resources{kDialogs, StringTable(), kIcons};
  return resources;
}

}  // namespace res
