// The splitter, the About box and the program's pictures.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "ui/about.h"
#include "ui/data_update_dlg.h"
#include "ui/artwork.h"
#include "ui/splitter.h"

namespace tandrel {
namespace {

TEST(SplitterWidget, DraggingStoresTheFractionAndStopsAtTheLimits) {
  QWidget parent;
  parent.resize(800, 600);
  CSplitter splitter(&parent);
  // The limits are 156 from the top and 30 from the bottom; fraction 0 places the splitter at the
  // top limit, as the geometry below confirms.
  splitter.SetLimits(156, 30);
  splitter.SetFraction(0.0f);
  parent.show();
  splitter.Reposition();
  EXPECT_EQ(splitter.geometry(), QRect(0, 156, 800, 4));
  EXPECT_EQ(splitter.cursor().shape(), Qt::SizeVerCursor);

  QSignalSpy moved(&splitter, &CSplitter::moved);
  QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(10, 2));
  // QTest takes positions in the splitter's own coordinates, so each target point in the parent is
  // mapped into them first; the splitter moves under the cursor as it is dragged.
  QTest::mouseMove(&splitter, splitter.mapFromParent(QPoint(10, 300)));
  EXPECT_EQ(splitter.y(), 300);
  // The fraction is the position over the parent's height: 300 / 600 = 0.5.
  EXPECT_EQ(splitter.Fraction(), 0.5f);
  QTest::mouseMove(&splitter, splitter.mapFromParent(QPoint(10, 599)));
  // Dragging to 599 stops 30 above the parent's 600-pixel bottom, at 570.
  EXPECT_EQ(splitter.y(), 570);
  QTest::mouseMove(&splitter, splitter.mapFromParent(QPoint(10, 3)));
  EXPECT_EQ(splitter.y(), 156);
  QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(10, 2));
  // One signal per move while dragging, counting the two moves held at a limit.
  EXPECT_EQ(moved.count(), 3);
  QTest::mouseMove(&splitter, QPoint(10, 100));  // no longer dragging
  EXPECT_EQ(splitter.y(), 156);
}

TEST(InfoStrip, ALongTitleIsCutInTheMiddleAndShownWholeWhenThereIsRoom) {
  CDataUpdateDlg strip;
  strip.resize(400, 20);
  strip.show();
  const QString title = "poster-for-the-spring-campaign-final-version-12.psd";
  // At 400 pixels wide, this title does not fit beside the time text.
  strip.Show(title, "last updated: 2026-03-01 10:00:00");
  EXPECT_EQ(strip.Title(), title);
  const QString shown = strip.ShownTitle();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("poster")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("12.psd")) << shown.toStdString();
  const QLabel* label = nullptr;
  // The label showing the title is found by its text, since the strip gives no other handle to it.
  for (auto* child : strip.findChildren<QLabel*>())
    if (child->text() == shown) label = child;
  ASSERT_NE(label, nullptr);
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
  // The time keeps its room to the right of the title.
  for (auto* child : strip.findChildren<QLabel*>()) {
    if (child != label) {
      EXPECT_GE(child->x(), label->geometry().right());
    }
  }
  // With room for the whole title, no ellipsis is added.
  strip.resize(2000, 20);
  EXPECT_EQ(strip.ShownTitle(), title);
}

TEST(AboutBox, TextsSizeAndLinks) {
  CAbout about;
  EXPECT_EQ(about.windowTitle(), "Tandrel - About");
  EXPECT_GE(about.width(), 250);
  EXPECT_GE(about.height(), 430);
  // Every line shows its whole text inside the box.
  for (auto* label : about.findChildren<QLabel*>()) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_TRUE(about.rect().contains(label->geometry()));
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_GE(label->height(), label->sizeHint().height());
  }
  EXPECT_EQ(CAbout::VersionText(), QString("version ") + TANDREL_VERSION);
  QStringList links;
  for (auto* link : about.findChildren<CEmailHyperlink*>()) links << link->Target();
  // Exactly two links: the web address and a support mail link with its subject set.
  ASSERT_EQ(links.size(), 2);
  EXPECT_TRUE(links.contains(CAbout::kWebAddress));
  EXPECT_TRUE(links.contains(QString("mailto:%1?subject=Tandrel").arg(CAbout::kSupportAddress)));
  bool emailLabel = false;
  for (auto* label : about.findChildren<QLabel*>()) emailLabel |= label->text() == "email:";
  EXPECT_TRUE(emailLabel);
}

TEST(AboutBox, ClosesWithEscapeAndEnter) {
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    // A fresh box for each key, since each key press is expected to close the one shown.
    CAbout about;
    about.show();
    ASSERT_TRUE(about.isVisible());
    QTest::keyClick(&about, key);
    EXPECT_FALSE(about.isVisible()) << key;
  }
}

TEST(Artwork, EveryPictureHasThreeDistinctStates) {
  // Checks every picture from 0 through kOpenInPhotoshop.
  for (int i = 0; i <= static_cast<int>(Artwork::kOpenInPhotoshop); ++i) {
    const auto art = static_cast<Artwork>(i);
    const QImage normal = ArtworkPixmap(art, ArtworkState::kNormal).toImage();
    const QImage hot = ArtworkPixmap(art, ArtworkState::kHot).toImage();
    const QImage disabled = ArtworkPixmap(art, ArtworkState::kDisabled).toImage();
    EXPECT_EQ(normal.size(), QSize(kArtworkWidth, kArtworkHeight)) << i;
    int drawn = 0;
    for (int y = 0; y < normal.height(); ++y)
      for (int x = 0; x < normal.width(); ++x) drawn += qAlpha(normal.pixel(x, y)) > 0;
    // More than 20 pixels with some alpha, so the normal picture is not blank.
    EXPECT_GT(drawn, 20) << i;
    EXPECT_NE(normal, hot) << i;
    EXPECT_NE(normal, disabled) << i;
    // The disabled picture has no colour.
    for (int y = 0; y < disabled.height(); ++y)
      for (int x = 0; x < disabled.width(); ++x) {
        const QRgb p = disabled.pixel(x, y);
        EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << i;
        // Returns at the first coloured pixel, so a coloured picture reports one failure instead
        // of one per pixel.
        if (qRed(p) != qGreen(p)) return;
      }
  }
  // Tools 1 to 4 have their own bitmap cursors; tool 5 gets the plain arrow.
  for (int tool = 1; tool <= 4; ++tool) EXPECT_EQ(PreviewToolCursor(tool).shape(), Qt::BitmapCursor) << tool;
  EXPECT_EQ(PreviewToolCursor(5).shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace tandrel
