// A dialog template held as data, written out as the system's extended in-memory dialog template
// (the layout a resource compiler gives a DIALOGEX), so that the system's dialog manager creates
// the window and its controls itself, with the template's dialog units, styles, texts and tab
// order.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/resources.h"

namespace afx::win32 {

struct TemplateImageOptions {
  std::wstring font_face;  // the face to name in the image (the template's, or a fallback)
  bool visible = false;    // keep WS_VISIBLE; the back end shows the dialog after OnInitDialog
};

// The image, DWORD-aligned from its first word; pass data() to CreateDialogIndirectParamW.
// Icons carry no resource reference (the back end sets their image after creation), combo boxes
// no text; everything else is the template's.
std::vector<WORD> BuildTemplateImage(const DialogTemplate& dialog_template,
                                     const TemplateImageOptions& options);

}  // namespace afx::win32
