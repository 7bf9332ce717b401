#include "platform/afx/qt/qt_native.h"

#include <png.h>

#include <QImage>
#include <QPixmapCache>
#include <cstring>
#include <optional>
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

// Through the system's PNG library, as Qt's PNG reader does, but without Qt's image reader: before
// its first read that lists every image-format plugin and opens each file, which cost the start
// more than a millisecond for the dialog's one small icon.
QImage DecodePng(std::span<const unsigned char> data) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, data.data(), data.size()) == 0) return QImage();
  // QImage's ARGB32 is one native 32-bit word per pixel: B, G, R, A in memory on little-endian.
  png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (image.isNull()) {
    png_image_free(&png);
    return QImage();
  }
  // Eight bits per channel: the row stride in channels is the row's length in bytes.
  if (png_image_finish_read(&png, nullptr, image.bits(),
                            static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
    return QImage();
  }
  return image;
}

QImage ImageOfBitmap(std::span<const unsigned char> data) {
  const std::optional<IconPixels> pixels = DecodeIconBitmap(data);
  if (!pixels) return QImage();
  QImage image(pixels->width, pixels->height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  for (int row = 0; row < pixels->height; ++row) {
    std::memcpy(image.scanLine(row),
                pixels->argb.data() + static_cast<std::size_t>(row) * pixels->width,
                static_cast<std::size_t>(pixels->width) * sizeof(uint32_t));
  }
  return image;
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
  const std::span<const unsigned char> image = IconImageForSize(resource->image, size, false);
  if (image.empty()) return pixmap;
  pixmap = QPixmap::fromImage(IsPngImage(image) ? DecodePng(image) : ImageOfBitmap(image));
  if (!pixmap.isNull() && size > 0 && (pixmap.width() != size || pixmap.height() != size)) {
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

}  // namespace afx::qt
