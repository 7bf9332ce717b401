#include "platform/afx/win32/dialog_font.h"

#include <windows.h>

#include <vector>

#include "platform/winapi/text_encoding.h"

namespace afx::win32 {
namespace {

// Korean UI faces: Windows' own (Vista and later, then older), then the free ones that Linux
// systems (and so Wine) have.
constexpr const wchar_t* kHangulFaces[] = {
    L"Malgun Gothic", L"Gulim", L"Dotum", L"NanumGothic", L"Noto Sans CJK KR", L"UnDotum",
};

std::wstring TextsOf(const DialogTemplate& dialog_template) {
  std::string all = dialog_template.caption != nullptr ? dialog_template.caption : "";
  for (const ControlTemplate& control : dialog_template.controls) {
    if (control.kind != ControlKind::kIcon && control.text != nullptr) all += control.text;
  }
  return platform::Utf8ToWide(all);
}

}  // namespace

bool FaceCovers(const std::wstring& face, int points, const std::wstring& text) {
  std::wstring needed;
  for (wchar_t c : text) {
    if (c >= 0x80 && c != L'\n') needed += c;  // every dialog face has the ASCII letters
  }
  if (needed.empty()) return true;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  bool covers = false;
  if (font != nullptr) {
    HGDIOBJ previous = SelectObject(screen, font);
    // A face that is not installed is replaced by another one; only the face asked for counts,
    // unless it is an alias the system resolves on purpose.
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, actual);
    const bool alias = lstrcmpiW(face.c_str(), L"MS Shell Dlg") == 0 ||
                       lstrcmpiW(face.c_str(), L"MS Shell Dlg 2") == 0;
    std::vector<WORD> glyphs(needed.size());
    const DWORD done = GetGlyphIndicesW(screen, needed.c_str(), static_cast<int>(needed.size()),
                                        glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    covers = done != GDI_ERROR && (alias || lstrcmpiW(actual, face.c_str()) == 0);
    for (WORD glyph : glyphs) covers = covers && glyph != 0xFFFF;
    SelectObject(screen, previous);
    DeleteObject(font);
  }
  ReleaseDC(nullptr, screen);
  return covers;
}

std::wstring ChooseDialogFace(const DialogTemplate& dialog_template) {
  const std::wstring face = platform::Utf8ToWide(
      dialog_template.font_face != nullptr ? dialog_template.font_face : "MS Shell Dlg");
  const int points = dialog_template.font_points > 0 ? dialog_template.font_points : 8;
  const std::wstring texts = TextsOf(dialog_template);
  if (FaceCovers(face, points, texts)) return face;
  for (const wchar_t* fallback : kHangulFaces) {
    if (FaceCovers(fallback, points, texts)) return fallback;
  }
  return face;
}

}  // namespace afx::win32
