// What the Qt back end's parts share: the widget that shows a window, text and icons as Qt takes
// them.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <span>
#include <string>

#include "platform/afx/afx_defs.h"

class CWnd;

namespace afx::qt {

class DialogWidget;

QString FromUtf8(const std::string& text);
// The widget showing `wnd`; null when it has none.
QWidget* NativeOf(const CWnd& wnd);
DialogWidget* DialogWidgetOf(const CWnd& wnd);
// An icon resource's picture at `size` pixels; null for a handle that is not an icon of ours.
QPixmap IconPixmap(HICON icon, int size);
// A PNG image as ARGB32 (straight alpha), or a null image when the bytes are no PNG.
QImage DecodePng(std::span<const unsigned char> data);
// An icon file's 32-bit bitmap image (icon_file.h); a null image for any other.
QImage ImageOfBitmap(std::span<const unsigned char> data);

}  // namespace afx::qt
