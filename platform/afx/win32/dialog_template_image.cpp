/*
 * Writes a dialog template held as data into the run of 16-bit words that the system's dialog
 * manager reads. BuildTemplateImage makes one forward pass through an ImageWriter: header, font,
 * then a record for each control. The layout carries no offsets, so the order, width and padding
 * of the writes are the format itself, and one word too many or too few shifts whatever follows.
 */
#include "platform/afx/win32/dialog_template_image.h"

#include "platform/winapi/text_encoding.h"

namespace afx::win32 {
namespace {

// Predefined window classes of the dialog manager, by atom.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kComboBoxAtom = 0x0085;

class ImageWriter {
 public:
  void Word(WORD value) { words_.push_back(value); }
  // Low word first, as a little-endian DWORD lies in memory: 0x00010002 becomes 0x0002, 0x0001.
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void Short(int value) { Word(static_cast<WORD>(static_cast<int16_t>(value))); }
  void String(const std::wstring& text) {
    for (wchar_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  // 0xFFFF where a class name would start says that an atom follows instead of a string.
  void Ordinal(WORD atom) {
    Word(0xFFFF);
    Word(atom);
  }
  // One zero word is enough: 37 words become 38, and 38 stay 38.
  void AlignToDword() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<WORD> Take() { return std::move(words_); }

 private:
  std::vector<WORD> words_;
};

WORD ClassAtomOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kEdit:
      return kEditAtom;
    case ControlKind::kPushButton:
    case ControlKind::kDefPushButton:
    case ControlKind::kCheckBox:
    case ControlKind::kGroupBox:
      return kButtonAtom;
    case ControlKind::kComboBox:
      return kComboBoxAtom;
    case ControlKind::kStatic:
    case ControlKind::kIcon:
      break;
  }
  return kStaticAtom;
}

}  // namespace

std::vector<WORD> BuildTemplateImage(const DialogTemplate& dialog_template,
                                     const TemplateImageOptions& options) {
  ImageWriter out;
  // DS_SETFONT announces the size, weight, charset and face written below; without it the dialog
  // manager would take them for the first control.
  DWORD style = dialog_template.style | DS_SETFONT;
  if (!options.visible) style &= ~static_cast<DWORD>(WS_VISIBLE);

  out.Word(1);       // version of the extended layout
  out.Word(0xFFFF);  // its signature
  out.Dword(0);      // help id
  out.Dword(dialog_template.ex_style);
  out.Dword(style);
  out.Word(static_cast<WORD>(dialog_template.controls.size()));
  out.Short(0);
  out.Short(0);
  out.Short(dialog_template.cx);
  out.Short(dialog_template.cy);
  out.Word(0);  // no menu
  out.Word(0);  // the dialog manager's own window class
  out.String(
      platform::Utf8ToWide(dialog_template.caption != nullptr ? dialog_template.caption : ""));
  // The same fallback of 8 points as in ChooseDialogFace.
  out.Word(static_cast<WORD>(dialog_template.font_points > 0 ? dialog_template.font_points : 8));
  out.Word(FW_NORMAL);
  out.Word(0x0100);  // not italic (low byte), DEFAULT_CHARSET (high byte)
  out.String(options.font_face);

  for (const ControlTemplate& control : dialog_template.controls) {
    // The strings before a record can end on an odd word, but each record must start on a DWORD
    // boundary.
    out.AlignToDword();
    out.Dword(0);  // help id
    out.Dword(control.ex_style);
    out.Dword(control.style | WS_CHILD | WS_VISIBLE);
    out.Short(control.x);
    out.Short(control.y);
    out.Short(control.cx);
    out.Short(control.cy);
    out.Dword(static_cast<DWORD>(control.id));
    out.Ordinal(ClassAtomOf(control.kind));
    const bool has_text = control.kind != ControlKind::kIcon &&
                          control.kind != ControlKind::kComboBox && control.text != nullptr;
    // An empty text still writes its terminating zero, which the record needs.
    out.String(has_text ? platform::Utf8ToWide(control.text) : std::wstring());
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace afx::win32
