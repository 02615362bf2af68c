// The QPainter canvas: a row drawn into an image shows the row's colours,
// its name and highlight, its thumbnail and sharp pictures at twice the
// pixel density.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "compare/layer_item.h"
#include "imaging/row_pictures.h"
#include "psd/psd_layer.h"
#include "ui/qpainter_canvas.h"
#include "views/row_drawing.h"

namespace tandrel {
namespace {

constexpr QRgb kFace = 0xFFF0F0F0, kShadow = 0xFFA0A0A0, kDiffers = 0xFFD23232;
const SystemColors kColors{0xF0F0F0, 0xA0A0A0};

// A differing layer row at depth 0: a 32 x 24 blue thumbnail whose alpha is
// 0 (a plain copy ignores it), the name "Layer one" with "one" highlighted.
struct DifferingRow {
  DifferingRow() : record(nullptr) {
    record.SetName("Layer one", 9);
    row.ownRecord = &record;
    row.height = CLayerItem_Layer::kHeight;
    row.status = RowStatus::Differs;
    row.differenceDepth = 0;
    row.shown = true;
    row.thumbnailWidth = 32;
    row.thumbnailHeight = 24;
    row.layerThumbnail.resize(32 * 24 * 4);
    for (size_t i = 0; i < row.layerThumbnail.size(); i += 4) row.layerThumbnail[i] = 0xFF;  // blue, alpha 0
    EXPECT_TRUE(row.SetHighlight(6, 3));
  }

  // Drawn into a 300 x 31 item at the given pixel density.
  QImage Draw(qreal ratio) const {
    QImage image(static_cast<int>(300 * ratio), static_cast<int>(31 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    CQPainterCanvas canvas(painter);
    DrawItemInfo item;
    item.rect = {0, 0, 300, 31};
    item.colors = &kColors;
    DrawRow(row, canvas, item);
    return image;
  }

  CPSDLayer record;
  CLayerItem_Layer row;
};

int CountPixels(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += test(image.pixel(x, y));
  return n;
}

TEST(QPainterCanvas, RowShowsItsColoursThumbnailAndName) {
  const DifferingRow fixture;
  const QImage image = fixture.Draw(1.0);
  EXPECT_EQ(image.pixel(2, 2), kFace) << "eye column";
  EXPECT_EQ(image.pixel(24, 2), kShadow) << "eye column line";
  EXPECT_EQ(image.pixel(25, 2), kDiffers);
  EXPECT_EQ(image.pixel(299, 15), kDiffers);
  EXPECT_EQ(image.pixel(150, 30), kShadow) << "bottom line of the last row";
  EXPECT_EQ(image.pixel(28 + 16, 3 + 12), 0xFF0000FFu) << "thumbnail, copied opaque";
  EXPECT_EQ(image.pixel(12, 15) & 0xFFFFFF, 0x202020u) << "the eye's pupil";

  // Name from x = 28 + 32 + 10: white glyphs on red, then the highlight on navy.
  const QFontMetrics metrics(CQPainterCanvas::RowFont());
  const int nameLeft = 70, highlightLeft = nameLeft + metrics.horizontalAdvance(QStringLiteral("Layer "));
  const QRect before(nameLeft, 9, highlightLeft - nameLeft - 1, 12);
  const QRect highlight(highlightLeft, 9, metrics.horizontalAdvance(QStringLiteral("one")), 12);
  EXPECT_GT(CountPixels(image, before, [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; }), 10);
  EXPECT_EQ(CountPixels(image, before, [](QRgb p) { return qRed(p) < 100; }), 0) << "no dark ink on the red";
  EXPECT_GT(CountPixels(image, highlight, [](QRgb p) { return p == 0xFF000080u; }), 40) << "navy behind the match";
  EXPECT_GT(CountPixels(image, highlight, [](QRgb p) { return qRed(p) > 200 && qBlue(p) > 200; }), 5) << "white text";
  EXPECT_EQ(image.pixel(highlight.right() + 3, 20), kDiffers) << "the rest is drawn without background";
}

TEST(QPainterCanvas, DoubleDensityKeepsLinesOnePixelAndPicturesSharp) {
  const DifferingRow fixture;
  const QImage image = fixture.Draw(2.0);
  ASSERT_EQ(image.width(), 600);
  EXPECT_EQ(image.pixel(47, 4), kFace);
  EXPECT_EQ(image.pixel(48, 4), kShadow) << "one logical pixel is two device pixels";
  EXPECT_EQ(image.pixel(49, 4), kShadow);
  EXPECT_EQ(image.pixel(50, 4), kDiffers);

  // The eye at (4, 7) comes from the picture rendered at twice the size:
  // wherever that rendering is opaque, the device pixels equal it.
  const RowPictureBitmap& eye = RowPictureImage(RowPicture::kEye, 2);
  int compared = 0;
  for (int y = 0; y < eye.height; ++y)
    for (int x = 0; x < eye.width; ++x) {
      const uint8_t* p = &eye.pixels[(static_cast<size_t>(y) * eye.width + x) * 4];
      if (p[3] != 255) continue;
      ASSERT_EQ(image.pixel(8 + x, 14 + y), qRgb(p[2], p[1], p[0])) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 100);
}

TEST(QPainterCanvas, NamesAreDecodedAsWindows1251) {
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  CQPainterCanvas canvas(painter);
  const QFontMetrics metrics(CQPainterCanvas::RowFont());
  EXPECT_EQ(canvas.TextWidth("\xCF\xF0\xE8\xEC\xE5\xF0"), metrics.horizontalAdvance(QString::fromUtf8("Пример")));
  EXPECT_EQ(canvas.TextWidth(""), 0);
}

}  // namespace
}  // namespace tandrel
