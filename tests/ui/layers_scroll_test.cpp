// The marker strip widget paints its markers, brackets and arrowhead in the
// palette's button face.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>

#include "ui/layers_scroll.h"

namespace tandrel {
namespace {

TEST(LayersScrollWidget, PaintsMarkersBracketsAndArrow) {
  CLayersScroll strip;
  QPalette palette = strip.palette();
  palette.setColor(QPalette::Button, QColor(0xE0, 0xE4, 0xE8));
  strip.setPalette(palette);
  strip.resize(26, 408);
  // Fifty differing markers are followed by fifty same ones; with 4 pixels each from y = 4, marker
  // n starts at y = 4 + 4n, so marker 50 is at 204 and the last ends at 403, inside the 408-pixel
  // height.
  for (int i = 0; i < 100; ++i) strip.AppendMarker(i < 50 ? kMarkerDiffersColor : kMarkerSameColor);
  strip.SetIndexes(10, 19, 12);
  // grab paints the widget into a pixmap without showing it on screen.
  const QImage image = strip.grab().toImage();
  ASSERT_EQ(image.size(), QSize(26, 408));

  EXPECT_EQ(image.pixel(12, 2), qRgb(0xE0, 0xE4, 0xE8)) << "the palette's button face above the markers";
  EXPECT_EQ(image.pixel(12, 4), qRgb(210, 50, 50)) << "marker 0 from y = 4";
  EXPECT_EQ(image.pixel(12, 4 + 4 * 50), qRgb(164, 160, 152)) << "marker 50";
  EXPECT_EQ(image.pixel(22, 300), qRgb(0xE0, 0xE4, 0xE8)) << "right of the bar";
  EXPECT_EQ(image.pixel(5, 80), qRgb(0, 0, 0)) << "left bracket, below the arrow";
  EXPECT_EQ(image.pixel(19, 60), qRgb(0, 0, 0)) << "right bracket";
  const QRgb arrow = image.pixel(4, 59);  // the arrowhead at (0, 51), 16 x 16
  // Only the arrowhead's hue is checked: red and blue must each exceed green by more than 60.
  EXPECT_GT(qRed(arrow), qGreen(arrow) + 60);
  EXPECT_GT(qBlue(arrow), qGreen(arrow) + 60);

  strip.ClearMarkers();
  // With no markers, both the marker pixel and the arrowhead pixel show only the button face.
  const QImage empty = strip.grab().toImage();
  EXPECT_EQ(empty.pixel(12, 4), qRgb(0xE0, 0xE4, 0xE8)) << "without markers only the button face";
  EXPECT_EQ(empty.pixel(4, 59), qRgb(0xE0, 0xE4, 0xE8));
}

}  // namespace
}  // namespace tandrel
