// The face a dialog's windows are created with. The templates name "MS Shell Dlg", which has no
// Hangul on a system whose default language is not Korean (and under Wine in most locales), so
// the About box's Korean texts would show as boxes. When the template's face lacks a glyph that
// the dialog's texts need, the first installed face of a short list of Korean UI fonts that has
// them all takes its place; the layout stays in dialog units of whichever face is used.
#pragma once

#include <string>

#include "platform/afx/resources.h"

namespace afx::win32 {

// True when `face` at `points` has a glyph for every character of `text`.
bool FaceCovers(const std::wstring& face, int points, const std::wstring& text);

// The template's face if it covers every text of the dialog, else the first fallback that does,
// else the template's face.
std::wstring ChooseDialogFace(const DialogTemplate& dialog_template);

}  // namespace afx::win32
