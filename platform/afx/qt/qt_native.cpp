#include "platform/afx/qt/qt_native.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmapCache>
#include <span>

#include "platform/afx/icon_file.h"
#include "platform/afx/qt/dialog_widget.h"
#include "platform/afx/resources.h"
#include "platform/afx/window_state.h"

namespace afx::qt {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* NativeOf(const CWnd& wnd) {
  const WindowState* state = WindowAccess::State(wnd);
  return state != nullptr ? static_cast<QWidget*>(state->native) : nullptr;
}

DialogWidget* DialogWidgetOf(const CWnd& wnd) {
  return dynamic_cast<DialogWidget*>(NativeOf(wnd));
}

QPixmap IconPixmap(HICON icon, int size) {
  const IconResource* resource = IconFromHandle(icon);
  QPixmap pixmap;
  if (resource == nullptr) return pixmap;
  // A dialog asks for its big and its small icon each time either is set, and a minimised one
  // draws its icon on every paint: each size is made once.
  const QString key =
      QStringLiteral("afx_icon_%1_%2").arg(reinterpret_cast<quintptr>(resource)).arg(size);
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  // The image made for this size where the resource has one: decoding a large picture and
  // smoothing it down cost the program's start a few milliseconds for each size.
  const std::span<const unsigned char> image = IconImageForSize(resource->image, size, true);
  if (image.empty()) return pixmap;
  // Qt's built-in PNG reader, asked for by name: with format detection on, the image reader
  // first loads every image-format plugin to ask whether it reads PNG.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.data()),
                                             static_cast<qsizetype>(image.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  pixmap = QPixmap::fromImage(reader.read());
  if (!pixmap.isNull() && size > 0 && (pixmap.width() != size || pixmap.height() != size)) {
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

}  // namespace afx::qt
