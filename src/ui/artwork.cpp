/*
 * Draws every toolbar image with QPainter in a 25 x 23 logical grid, so one drawing serves any
 * pixel ratio. Render paints one picture into a transparent image scaled by the ratio, and Draw
 * picks the shapes for each Artwork from small helpers that set their own pen. Disabled images are
 * greyed copies of the normal drawing, and ArtworkIcon bundles the three states at ratios 1 and 2.
 * The preview cursors and the About picture are drawn here as well, reusing the hand shape and the
 * colours.
 */
#include "ui/artwork.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace tandrel {
namespace {

struct Palette {
  QColor ink, blue, red, grey, green, yellow, paper;
};

// Compared with the normal set, the hot set has darker ink, more saturated colours and pure white
// paper.
Palette Colours(bool hot) {
  if (hot)
    return {QColor(20, 20, 20), QColor(40, 120, 230), QColor(235, 60, 60), QColor(150, 146, 138),
            QColor(40, 170, 60), QColor(250, 200, 60), QColor(255, 255, 255)};
  return {QColor(50, 50, 50), QColor(47, 99, 170), QColor(210, 50, 50), QColor(164, 160, 152),
          QColor(52, 140, 62), QColor(228, 180, 60), QColor(250, 250, 250)};
}

// The head is built from a reversed copy of the line, so its angle points back from the tip. Two
// 4.5-long sides at plus and minus 35 degrees give the barbs, and the closed triangle is filled in
// the line's colour.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, qreal width = 2.2) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  const QLineF line(to, from);
  QLineF a = line;
  a.setLength(4.5);
  a.setAngle(line.angle() + 35);
  QLineF b = line;
  b.setLength(4.5);
  b.setAngle(line.angle() - 35);
  QPainterPath head;
  head.moveTo(to);
  head.lineTo(a.p2());
  head.lineTo(b.p2());
  head.closeSubpath();
  p.setPen(QPen(c, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(c);
  p.drawPath(head);
  // Clearing the brush keeps later shapes drawn with this painter from being filled by accident;
  // the other helpers do the same.
  p.setBrush(Qt::NoBrush);
}

void Magnifier(QPainter& p, QPointF centre, qreal radius, const Palette& k) {
  p.setPen(QPen(k.ink, 2.4, Qt::SolidLine, Qt::RoundCap));
  // The handle starts on the lens diagonal, 0.72 of the radius out each way. It is drawn first so
  // that the filled lens covers its inner end.
  const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
  p.drawLine(handle, handle + QPointF(radius * 0.85, radius * 0.85));
  p.setPen(QPen(k.ink, 1.4));
  p.setBrush(QColor(225, 238, 252));
  p.drawEllipse(centre, radius, radius);
  p.setBrush(Qt::NoBrush);
}

void Bars(QPainter& p, const QColor& top, const QColor& bottom) {
  p.setPen(Qt::NoPen);
  p.setBrush(top);
  // The three filter pictures differ only in the colours of these two bars.
  p.drawRoundedRect(QRectF(5, 5, 15, 5), 1.2, 1.2);
  p.setBrush(bottom);
  p.drawRoundedRect(QRectF(5, 13, 15, 5), 1.2, 1.2);
  p.setBrush(Qt::NoBrush);
}

void FoldBox(QPainter& p, bool plus, const Palette& k) {
  p.setPen(QPen(k.ink, 1.2));
  p.setBrush(k.paper);
  p.drawRect(QRectF(7.5, 6.5, 10, 10));
  p.setPen(QPen(k.blue, 2.0));
  p.drawLine(QPointF(9.5, 11.5), QPointF(15.5, 11.5));
  // The vertical stroke turns the minus into a plus for expand.
  if (plus) p.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 14.5));
  p.setBrush(Qt::NoBrush);
}

void Hand(QPainter& p, QRectF box, const QColor& ink, const QColor& fill) {
  // Four fingers, a thumb and the palm, in a box of about 14 x 16.
  const qreal sx = box.width() / 14.0, sy = box.height() / 16.0;
  auto r = [&](qreal x, qreal y, qreal w, qreal h) {
    return QRectF(box.left() + x * sx, box.top() + y * sy, w * sx, h * sy);
  };
  QPainterPath hand;
  // Winding fill together with simplified() merges the overlapping fingers, thumb and palm into
  // one outline, so no inner edges get stroked.
  hand.setFillRule(Qt::WindingFill);
  // The outer fingers start 1.5 lower, which makes them shorter than the two middle ones.
  for (int i = 0; i < 4; ++i) hand.addRoundedRect(r(2.2 + i * 2.6, i == 0 || i == 3 ? 1.5 : 0, 2.4, 9), 1.2 * sx, 1.2 * sx);
  hand.addRoundedRect(r(0, 6.5, 5, 2.4), 1.2 * sx, 1.2 * sx);
  hand.addRoundedRect(r(2.2, 6, 10.4, 9.5), 3 * sx, 3 * sx);
  p.setPen(QPen(ink, 1.0));
  p.setBrush(fill);
  p.drawPath(hand.simplified());
  p.setBrush(Qt::NoBrush);
}

void Page(QPainter& p, QRectF r, const Palette& k) {
  QPainterPath page;
  page.moveTo(r.topLeft());
  // Cuts a 4 x 4 corner off the top right, like a folded page.
  page.lineTo(r.right() - 4, r.top());
  page.lineTo(r.right(), r.top() + 4);
  page.lineTo(r.bottomRight());
  page.lineTo(r.bottomLeft());
  page.closeSubpath();
  p.setPen(QPen(k.ink, 1.0));
  p.setBrush(k.paper);
  p.drawPath(page);
  p.setBrush(Qt::NoBrush);
}

void Draw(QPainter& p, Artwork art, bool hot) {
  const Palette k = Colours(hot);
  // Hot images get a light rounded backdrop that the normal ones lack.
  if (hot) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 232, 252));
    p.drawRoundedRect(QRectF(1, 1, 23, 21), 3, 3);
    p.setBrush(Qt::NoBrush);
  }
  switch (art) {
    case Artwork::kNextDifference:
    case Artwork::kPreviousDifference: {
      // Next and previous are mirror images. The red bar sits at the bottom for next and at the
      // top for previous, and the arrow points toward it.
      const bool down = art == Artwork::kNextDifference;
      p.setPen(Qt::NoPen);
      p.setBrush(k.red);
      p.drawRoundedRect(QRectF(4, down ? 16 : 3, 17, 4), 1, 1);
      p.setBrush(Qt::NoBrush);
      Arrow(p, QPointF(12.5, down ? 3 : 20), QPointF(12.5, down ? 14 : 9), k.blue);
      break;
    }
    case Artwork::kCollapseAll:
    case Artwork::kExpandAll:
      FoldBox(p, art == Artwork::kExpandAll, k);
      p.setPen(QPen(k.grey, 1.2));
      p.drawLine(QPointF(4, 19.5), QPointF(21, 19.5));
      p.drawLine(QPointF(4, 3.5), QPointF(21, 3.5));
      break;
    case Artwork::kRefresh: {
      p.setPen(QPen(k.green, 2.4, Qt::SolidLine, Qt::RoundCap));
      const QRectF ring(6, 5, 13, 13);
      // Qt arc angles are in sixteenths of a degree: this starts at 60 degrees and spans 280,
      // leaving an 80-degree gap where the small arrowhead sits.
      p.drawArc(ring, 60 * 16, 280 * 16);
      Arrow(p, QPointF(15.5, 5.5), QPointF(18.5, 7.0), k.green, 1.6);
      break;
    }
    case Artwork::kSwapSides:
      Arrow(p, QPointF(4, 8), QPointF(20, 8), k.blue);
      Arrow(p, QPointF(21, 15), QPointF(5, 15), k.red);
      break;
    case Artwork::kFilterAll: Bars(p, k.red, k.grey); break;
    case Artwork::kFilterDifferences: Bars(p, k.red, k.red); break;
    case Artwork::kFilterMatches: Bars(p, k.grey, k.grey); break;
    case Artwork::kFindNext:
    case Artwork::kFindPrevious: {
      Magnifier(p, QPointF(9, 9), 5, k);
      const bool down = art == Artwork::kFindNext;
      Arrow(p, QPointF(19.5, down ? 9 : 20), QPointF(19.5, down ? 20 : 9), k.blue, 1.8);
      break;
    }
    // The skin tone is a little lighter in the hot state.
    case Artwork::kToolDrag: Hand(p, QRectF(5, 3, 15, 17), k.ink, hot ? QColor(255, 236, 210) : QColor(250, 226, 196)); break;
    case Artwork::kToolZoomArea:
      p.setPen(QPen(k.blue, 1.0, Qt::DashLine));
      p.drawRect(QRectF(3.5, 3.5, 11, 9));
      Magnifier(p, QPointF(14, 12), 4.5, k);
      break;
    case Artwork::kToolZoomIn:
    case Artwork::kToolZoomOut:
      Magnifier(p, QPointF(11, 10), 6, k);
      p.setPen(QPen(k.blue, 2.0));
      p.drawLine(QPointF(8, 10), QPointF(14, 10));
      if (art == Artwork::kToolZoomIn) p.drawLine(QPointF(11, 7), QPointF(11, 13));
      break;
    case Artwork::kToolFit:
      p.setPen(QPen(k.ink, 1.2));
      p.setBrush(QColor(225, 238, 252));
      p.drawRect(QRectF(7.5, 7.5, 10, 8));
      p.setBrush(Qt::NoBrush);
      Arrow(p, QPointF(6, 6), QPointF(3, 3), k.blue, 1.4);
      Arrow(p, QPointF(19, 6), QPointF(22, 3), k.blue, 1.4);
      Arrow(p, QPointF(6, 17), QPointF(3, 20), k.blue, 1.4);
      Arrow(p, QPointF(19, 17), QPointF(22, 20), k.blue, 1.4);
      break;
    case Artwork::kLoadFile:
      Page(p, QRectF(9.5, 3.5, 11, 16), k);
      Arrow(p, QPointF(2, 11.5), QPointF(14, 11.5), k.green, 2.4);
      break;
    case Artwork::kBrowse: {
      QPainterPath folder;
      folder.moveTo(3.5, 6.5);
      folder.lineTo(9, 6.5);
      folder.lineTo(10.5, 8.5);
      folder.lineTo(21.5, 8.5);
      folder.lineTo(21.5, 18.5);
      folder.lineTo(3.5, 18.5);
      folder.closeSubpath();
      p.setPen(QPen(k.ink, 1.0));
      p.setBrush(k.yellow);
      p.drawPath(folder);
      p.setBrush(k.yellow.lighter(120));
      p.drawRect(QRectF(3.5, 10.5, 18, 8));
      p.setBrush(Qt::NoBrush);
      break;
    }
    case Artwork::kOpenInPhotoshop: {
      Page(p, QRectF(4.5, 3.5, 12, 16), k);
      // A brush over the page: editing in the image editor.
      p.setPen(QPen(QColor(120, 80, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(21, 5), QPointF(13, 14));
      p.setPen(Qt::NoPen);
      p.setBrush(k.blue);
      p.drawEllipse(QPointF(12, 15.5), 2.4, 2.4);
      p.setBrush(Qt::NoBrush);
      break;
    }
  }
}

QImage Render(Artwork art, bool hot, qreal dpr) {
  // The size is in device pixels, rounded: at ratio 1.5 the image is 38 x 35.
  QImage image(qRound(kArtworkWidth * dpr), qRound(kArtworkHeight * dpr), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Scaling lets Draw keep working in logical units. Setting the ratio on the image afterwards
  // makes Qt show it at 25 x 23.
  p.scale(dpr, dpr);
  Draw(p, art, hot);
  p.end();
  image.setDevicePixelRatio(dpr);
  return image;
}

QImage Disabled(QImage image) {
  // Straight-alpha ARGB32 lets each pixel be rewritten with a new alpha without premultiplying its
  // colour.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int g = qGray(row[x]);
      // Grey 0..255 maps to 110..210, and alpha drops to 55 percent. Example: an opaque black
      // pixel becomes 110,110,110 at alpha 140.
      const int light = 110 + g * 100 / 255;
      row[x] = qRgba(light, light, light, qAlpha(row[x]) * 55 / 100);
    }
  }
  return image;
}

}  // namespace

QPixmap ArtworkPixmap(Artwork art, ArtworkState state, qreal dpr) {
  // Disabled images start from the normal colours, not the hot ones.
  if (state == ArtworkState::kDisabled) return QPixmap::fromImage(Disabled(Render(art, false, dpr)));
  return QPixmap::fromImage(Render(art, state == ArtworkState::kHot, dpr));
}

QIcon ArtworkIcon(Artwork art) {
  QIcon icon;
  // Adding both ratios for each mode lets QIcon pick a sharp image on both single- and
  // double-density screens.
  for (qreal dpr : {1.0, 2.0}) {
    icon.addPixmap(ArtworkPixmap(art, ArtworkState::kNormal, dpr), QIcon::Normal);
    icon.addPixmap(ArtworkPixmap(art, ArtworkState::kHot, dpr), QIcon::Active);
    icon.addPixmap(ArtworkPixmap(art, ArtworkState::kDisabled, dpr), QIcon::Disabled);
  }
  return icon;
}

QCursor PreviewToolCursor(int tool) {
  if (tool < 1 || tool > 4) return QCursor(Qt::ArrowCursor);
  // The cursor image is drawn at ratio 1, in device pixels.
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const Palette k = Colours(false);
  QPoint hotSpot(10, 10);
  if (tool == 1) {
    Hand(p, QRectF(7, 6, 18, 20), Qt::black, Qt::white);
    // The drag hand's hot spot is the middle of the cursor.
    hotSpot = QPoint(16, 16);
  } else {
    // A magnifier whose lens centre is the hot spot.
    p.setPen(QPen(Qt::black, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(23, 23));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    // This pen draws the minus and plus strokes for tools 3 and 4; tool 2 replaces it with a
    // dotted pen.
    p.setPen(QPen(k.ink, 1.6));
    if (tool == 2) {
      p.setPen(QPen(Qt::black, 1.0, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(6.5, 7.5, 7, 5));
    } else {
      // Tools 3 and 4 share the minus stroke, and tool 3 adds the vertical one to make a plus.
      p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
      if (tool == 3) p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    }
  }
  p.end();
  return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QPixmap AboutPicture(qreal dpr) {
  QImage image(qRound(202 * dpr), qRound(236 * dpr), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Setting the ratio before painting lets the painter work in logical 202 x 236 units, unlike
  // Render, which scales the painter by hand.
  image.setDevicePixelRatio(dpr);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Two sheets, offset like the two documents, with layer rows on each.
  auto sheet = [&](QRectF r, const QColor& edge, bool marks) {
    p.setPen(QPen(edge, 2));
    p.setBrush(QColor(252, 252, 250));
    p.drawRoundedRect(r, 8, 8);
    // Five rows 24 apart, each a square marker and a bar. Only the marked sheet paints rows 1 and
    // 3 red.
    for (int i = 0; i < 5; ++i) {
      const QRectF row(r.left() + 12, r.top() + 18 + i * 24, r.width() - 24, 16);
      p.setPen(Qt::NoPen);
      p.setBrush(marks && (i == 1 || i == 3) ? QColor(210, 50, 50, 200) : QColor(164, 160, 152, 160));
      p.drawRoundedRect(QRectF(row.left(), row.top(), 16, 16), 3, 3);
      p.drawRoundedRect(QRectF(row.left() + 22, row.top() + 5, row.width() - 22, 6), 3, 3);
    }
  };
  sheet(QRectF(10, 12, 120, 150), QColor(47, 99, 170), false);
  // The second sheet sits 62 right and 32 down and is drawn last, so it overlaps the first.
  sheet(QRectF(72, 44, 120, 150), QColor(210, 50, 50), true);
  QFont font("Arial");
  font.setPixelSize(30);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(47, 99, 170));
  // The name fills the band from 198 to 234, below both sheets, which end at 194.
  p.drawText(QRectF(0, 198, 202, 36), Qt::AlignCenter, "Tandrel");
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace tandrel
