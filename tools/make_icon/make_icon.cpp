// Draws the program's icon: a servo dial with six spokes (the drive's six axes) on a dark blue
// tile, with a green "enabled" lamp. Writes a 256-pixel PNG for the program and a Windows ICO
// holding the picture at 16, 32, 48 (bitmaps) and 256 pixels (PNG), each drawn at its own size so
// small sizes stay sharp.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <vector>

namespace {

QImage DrawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);

  // Tile.
  QLinearGradient tile(0, 0, 0, 256);
  tile.setColorAt(0, QColor(0x2b, 0x5c, 0x9e));
  tile.setColorAt(1, QColor(0x13, 0x2c, 0x52));
  p.setPen(Qt::NoPen);
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

  // Dial ring.
  const QPointF centre(128, 134);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0xe8, 0xee, 0xf6), 18));
  p.drawEllipse(centre, 78, 78);

  // Six spokes, one per axis.
  p.setPen(QPen(QColor(0xe8, 0xee, 0xf6), 14, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 6; ++i) {
    const double angle = qDegreesToRadians(-90.0 + 60.0 * i);
    p.drawLine(centre + QPointF(28 * qCos(angle), 28 * qSin(angle)),
               centre + QPointF(60 * qCos(angle), 60 * qSin(angle)));
  }

  // Hub.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf2, 0xa9, 0x3b));
  p.drawEllipse(centre, 20, 20);

  // Enabled lamp in the top right corner.
  QRadialGradient lamp(QPointF(206, 50), 26, QPointF(200, 44));
  lamp.setColorAt(0, QColor(0xb8, 0xff, 0xb0));
  lamp.setColorAt(1, QColor(0x1f, 0xa3, 0x3a));
  p.setBrush(lamp);
  p.setPen(QPen(QColor(0x0c, 0x1c, 0x36), 5));
  p.drawEllipse(QPointF(206, 50), 24, 24);
  return image;
}

QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void PutLe16(QByteArray& out, int value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

void PutLe32(QByteArray& out, qint64 value) {
  for (int i = 0; i < 4; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// A 32-bit device-independent bitmap as icon files hold it: BITMAPINFOHEADER with the height
// doubled, the colour rows bottom-up (B, G, R, A, alpha not premultiplied), then the 1-bit mask
// (set where the picture is fully transparent), each mask row padded to 32 bits.
QByteArray IconBitmap(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const int size = image.width();
  QByteArray out;
  PutLe32(out, 40);
  PutLe32(out, size);
  PutLe32(out, 2 * size);
  PutLe16(out, 1);   // planes
  PutLe16(out, 32);  // bits per pixel
  PutLe32(out, 0);   // uncompressed
  const int mask_row_bytes = (size + 31) / 32 * 4;
  PutLe32(out, qint64(size) * size * 4 + qint64(mask_row_bytes) * size);
  for (int i = 0; i < 4; ++i) PutLe32(out, 0);  // resolution, palette
  for (int row = size - 1; row >= 0; --row) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    for (int x = 0; x < size; ++x) PutLe32(out, line[x]);
  }
  for (int row = size - 1; row >= 0; --row) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    QByteArray mask(mask_row_bytes, char(0));
    for (int x = 0; x < size; ++x) {
      if (qAlpha(line[x]) == 0) mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
    }
    out.append(mask);
  }
  return out;
}

// ICONDIR, one ICONDIRENTRY per image, then the images: bitmaps below 256 pixels, which the
// program reads with a copy at its start, and a PNG stream at 256, where a bitmap would be large.
QByteArray Ico(const std::vector<int>& sizes) {
  std::vector<QByteArray> images;
  for (int size : sizes) {
    images.push_back(size >= 256 ? Png(DrawIcon(size)) : IconBitmap(DrawIcon(size)));
  }
  QByteArray out;
  PutLe16(out, 0);
  PutLe16(out, 1);
  PutLe16(out, int(sizes.size()));
  qint64 offset = 6 + 16 * qint64(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
    out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
    out.append(char(0));  // no palette
    out.append(char(0));
    PutLe16(out, 1);   // planes
    PutLe16(out, 32);  // bits per pixel
    PutLe32(out, images[i].size());
    PutLe32(out, offset);
    offset += images[i].size();
  }
  for (const QByteArray& image : images) out.append(image);
  return out;
}

bool Write(const char* path, const QByteArray& bytes) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icon <out.png> <out.ico>\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const bool ok = Write(argv[1], Png(DrawIcon(256))) && Write(argv[2], Ico({16, 32, 48, 256}));
  return ok ? 0 : 1;
}
