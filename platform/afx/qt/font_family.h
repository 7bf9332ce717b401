// Which installed font family stands in for a dialog template's face name. The first answer costs
// the program's start the font configuration's whole set-up (several milliseconds), so the
// toolkit's own face can be looked up ahead, on a thread of its own, while the program does
// other work (its network's bring-up waits for the bus).
#pragma once

#include <string>

namespace afx::qt {

// The family `face_name` maps to on this system: the face itself where it is installed,
// NanumGothic for the Windows dialog-font aliases (or any face that is missing), else the
// system's sans-serif family. Each face is looked up once; a face looked up ahead is waited for.
// GUI thread only.
std::string MappedFontFamily(const char* face_name);

// Starts looking up `face_name` on a thread of its own. GUI thread only; the application object
// must exist until the answer has been taken or waited for.
void LookUpFontFamilyAhead(const char* face_name);

// Waits for every lookup started ahead; their answers are kept. Before the application goes.
void FinishFontFamilyLookups();

}  // namespace afx::qt
