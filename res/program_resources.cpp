#include "res/program_resources.h"

#include "res/dialog_templates.h"
#include "res/embedded_icon.h"
#include "res/resource.h"

namespace res {
namespace {

const afx::DialogTemplate kDialogs[] = {kAboutDialogTemplate, kMainDialogTemplate};

constexpr afx::StringResource kStrings[] = {
    // The system-menu entry that opens the About box.
    {IDS_ABOUTBOX, "Vexo_TestApp 정보(&A)..."},
};

const afx::IconResource kIcons[] = {
    {IDR_MAINFRAME, MainFrameIcon()},
};

}  // namespace

const afx::ResourceSet& ProgramResources() {
  static const afx::ResourceSet resources{kDialogs, kStrings, kIcons};
  return resources;
}

}  // namespace res
