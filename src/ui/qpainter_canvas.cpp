/*
 * Draws the core's ICanvas calls with a QPainter. The constructor picks an integer picture scale
 * from the device's pixel ratio and sets the row font, which every text call then measures with.
 * DrawText and DrawUtf8Text decode their bytes and share DrawDecoded for the layout. Blit copies
 * opaque pixels into a buffer that is reused between calls and forces their alpha. BlitAlpha wraps
 * premultiplied pixels in place without copying. SetClip and ResetClip set and clear the painter's
 * clip for the calls after them.
 */
#include "ui/qpainter_canvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "stream/text_encoding.h"

namespace tandrel {

namespace {

// rgb is 0xRRGGBB; the top byte is ignored.
QColor ToColor(uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QRect ToRect(const PsdRect& r) {
  // A negative width or height becomes 0, so the QRect is empty instead of flipped.
  return QRect(r.left, r.top, static_cast<int>(std::clamp<int64_t>(r.Width(), 0, INT32_MAX)),
               static_cast<int>(std::clamp<int64_t>(r.Height(), 0, INT32_MAX)));
}

QString Decode(std::string_view text) { return QString::fromStdString(Cp1251ToUtf8(text)); }

// A null buffer or a non-positive size draws nothing.
bool ValidImage(int32_t w, int32_t h, const uint8_t* pixels) { return pixels && w > 0 && h > 0; }

}  // namespace

QFont CQPainterCanvas::RowFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  return font;
}

CQPainterCanvas::CQPainterCanvas(QPainter& painter) : painter_(painter) {
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // A ratio of 1.5 rounds up to scale 2, so pictures are never rendered coarser than the screen.
  pictureScale_ = std::clamp(static_cast<int32_t>(std::ceil(ratio)), 1, kMaxRowPictureScale);
  painter_.setFont(RowFont());
}

void CQPainterCanvas::FillRect(const PsdRect& r, uint32_t rgb) {
  if (!r.IsEmpty()) painter_.fillRect(ToRect(r), ToColor(rgb));
}

// Axis-parallel lines (all that rows and the strip draw) fill whole logical
// pixels, so they stay one pixel wide and sharp at every scale.
void CQPainterCanvas::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
  if (y0 == y1) {
    // The end pixel is left out: x0=2, x1=5 fills x 2..4, and x0=5, x1=2 fills 3..5.
    if (x0 != x1) painter_.fillRect(QRect(std::min(x0, x1 + 1), y0, std::abs(x1 - x0), 1), ToColor(rgb));
    return;
  }
  if (x0 == x1) {
    painter_.fillRect(QRect(x0, std::min(y0, y1 + 1), 1, std::abs(y1 - y0)), ToColor(rgb));
    return;
  }
  // Other lines end one step before (x1, y1), as a pen moving there does.
  const double steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const QPointF from(x0 + 0.5, y0 + 0.5);
  // From (0,0) to (4,2), steps is 4, so the line runs from (0.5,0.5) to (3.5,2.0), pixel centres
  // one step short of the end.
  const QPointF to(x1 + 0.5 - (x1 - x0) / steps, y1 + 0.5 - (y1 - y0) / steps);
  // The save and restore keep the 1-pixel pen from lasting past this line.
  painter_.save();
  painter_.setPen(QPen(ToColor(rgb), 1));
  painter_.drawLine(from, to);
  painter_.restore();
}

void CQPainterCanvas::Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) {
  if (!ValidImage(w, h, pixels)) return;
  // The buffer only grows; the drawImage below uses just its top-left w by h part.
  if (opaque_.width() < w || opaque_.height() < h)
    opaque_ = QImage(std::max(w, opaque_.width()), std::max(h, opaque_.height()), QImage::Format_RGB32);
  for (int32_t row = 0; row < h; ++row) {
    auto* line = reinterpret_cast<uint32_t*>(opaque_.scanLine(row));
    // Source rows are packed at w*4 bytes each, with no padding.
    std::memcpy(line, pixels + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4);
    for (int32_t i = 0; i < w; ++i) line[i] |= 0xFF000000u;  // the source's alpha is ignored
  }
  painter_.drawImage(QPoint(x, y), opaque_, QRect(0, 0, w, h));
}

void CQPainterCanvas::BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) {
  if (!ValidImage(w, h, pixels)) return;
  // The QImage points at the caller's buffer, which must be premultiplied and stay alive through
  // the draw.
  const QImage image(pixels, w, h, w * 4, QImage::Format_ARGB32_Premultiplied);
  painter_.drawImage(QPoint(x, y), image);
}

void CQPainterCanvas::DrawSunkenEdge(const PsdRect& r) {
  if (r.IsEmpty()) return;
  // right and bottom are the last pixels inside r; top and left get the dark shade, bottom and
  // right the light.
  const int32_t right = r.right - 1, bottom = r.bottom - 1;
  DrawLine(r.left, r.top, right, r.top, kColor3DDarkShadow);
  DrawLine(r.left, r.top, r.left, bottom, kColor3DDarkShadow);
  DrawLine(r.left, bottom, r.right, bottom, kColor3DLight);
  DrawLine(right, r.top, right, bottom, kColor3DLight);
}

void CQPainterCanvas::DrawText(const PsdRect& r, std::string_view text, uint32_t rgb,
                               std::optional<uint32_t> background) {
  if (r.IsEmpty() || text.empty()) return;
  DrawDecoded(r, Decode(text), rgb, background);
}

void CQPainterCanvas::DrawUtf8Text(const PsdRect& r, std::string_view utf8, uint32_t rgb,
                                   std::optional<uint32_t> background) {
  if (r.IsEmpty() || utf8.empty()) return;
  // The length is passed explicitly because a string_view need not end in a null byte.
  DrawDecoded(r, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), rgb, background);
}

int32_t CQPainterCanvas::Utf8TextWidth(std::string_view utf8) {
  if (utf8.empty()) return 0;
  return QFontMetrics(painter_.font()).horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void CQPainterCanvas::DrawDecoded(const PsdRect& r, const QString& decoded, uint32_t rgb,
                                  std::optional<uint32_t> background) {
  // Clipped at the sides; downwards the box keeps at least the font's line
  // height, so that a 12-pixel name box does not cut off descenders.
  const QFontMetrics metrics(painter_.font());
  QRect box = ToRect(r);
  // A box 12 pixels tall with a 14-pixel font grows to 14.
  box.setHeight(std::max(box.height(), metrics.height()));
  if (background) {
    // The background covers only the text's advance, cut to the box.
    const QRect cell(box.left(), box.top(), metrics.horizontalAdvance(decoded), metrics.height());
    painter_.fillRect(cell.intersected(box), ToColor(*background));
  }
  painter_.setPen(ToColor(rgb));
  painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, decoded);
}

int32_t CQPainterCanvas::TextWidth(std::string_view text) {
  return text.empty() ? 0 : QFontMetrics(painter_.font()).horizontalAdvance(Decode(text));
}

void CQPainterCanvas::DrawPicture(RowPicture picture, int32_t x, int32_t y) {
  const RowPictureBitmap& bitmap = RowPictureImage(picture, pictureScale_);
  const RowPictureSize size = GetRowPictureSize(picture);
  const QImage image(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.width * 4,
                     QImage::Format_ARGB32_Premultiplied);
  // The bitmap is rendered at pictureScale_ and squeezed into the picture's logical size, so at
  // scale 2 every four bitmap pixels fill one logical pixel.
  painter_.drawImage(QRect(x, y, size.width, size.height), image);
}

void CQPainterCanvas::SetClip(const PsdRect& r) { painter_.setClipRect(ToRect(r)); }

// Clipping is switched off rather than set to a large rectangle.
void CQPainterCanvas::ResetClip() { painter_.setClipping(false); }

}  // namespace tandrel
