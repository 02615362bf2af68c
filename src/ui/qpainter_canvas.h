#pragma once
// The core's drawing interface over a QPainter, for rows and the marker
// strip. Coordinates are the painter's logical pixels; on a high-density
// screen the pictures are drawn from a rendering at the screen's scale.
#include <QFont>
#include <QImage>

#include "imaging/canvas.h"

class QPainter;

namespace tandrel {

class CQPainterCanvas final : public ICanvas {
 public:
  // The painter must be active for the canvas's life; the canvas sets its font.
  explicit CQPainterCanvas(QPainter& painter);

  // Face "Arial" at 12 pixels, the font every row's text uses.
  static QFont RowFont();

  void FillRect(const PsdRect& r, uint32_t rgb) override;
  void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) override;
  void Blit(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override;
  void BlitAlpha(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* pixels) override;
  void DrawSunkenEdge(const PsdRect& r) override;
  // text is single-byte Windows-1251, as layer names are stored.
  void DrawText(const PsdRect& r, std::string_view text, uint32_t rgb,
                std::optional<uint32_t> background = std::nullopt) override;
  void DrawUtf8Text(const PsdRect& r, std::string_view utf8, uint32_t rgb,
                    std::optional<uint32_t> background = std::nullopt) override;
  int32_t TextWidth(std::string_view text) override;
  int32_t Utf8TextWidth(std::string_view utf8) override;
  void DrawPicture(RowPicture picture, int32_t x, int32_t y) override;
  void SetClip(const PsdRect& r) override;
  void ResetClip() override;

 private:
  void DrawDecoded(const PsdRect& r, const QString& decoded, uint32_t rgb, std::optional<uint32_t> background);
  QPainter& painter_;
  int32_t pictureScale_;
  QImage opaque_;  // Blit's copy with alpha set, reused between calls
};

}  // namespace tandrel
