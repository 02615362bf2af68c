/*
 * Shows the preview's pixel read-out in the status bar's message area and keeps a shade legend
 * visible only in the difference view. The constructor builds the legend (a "Change: 1" label, a
 * colour ramp and an upper-bound label) as a permanent bar widget. It then connects the view's
 * pointer signal to ShowPixel and its state signal to FollowMode. ShowPixel keeps shown_ in step
 * with what it last wrote, which lets it tell its own read-out from any other message.
 */
#include "ui/preview_status.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "imaging/difference_picture.h"
#include "ui/tandrel_view.h"

namespace tandrel {

namespace {

constexpr const char* kLegendTip =
    "The difference view shades each changed pixel by its largest channel difference: yellow for a level or two, "
    "orange for some, red for 128 levels and more. The threshold decides which pixels count as changed.";

// The shades from a difference of 1 (left) to kFullShadeDifference (right),
// `width` x `height`, on the same logarithmic scale as the shades.
QPixmap ShadeRamp(int width, int height) {
  QImage ramp(width, height, QImage::Format_RGB32);
  for (int x = 0; x < width; ++x) {
    uint8_t bgra[4];
    // The max keeps a one-pixel-wide ramp from dividing by zero; there share is 0.
    const double share = double(x) / std::max(width - 1, 1);
    // The difference is kFullShadeDifference raised to share, so x=0 gives 1 and x=width-1 gives
    // kFullShadeDifference.
    ChangeShade(uint8_t(std::lround(std::pow(double(kFullShadeDifference), share))), bgra);
    // ChangeShade fills blue, green, red in that order, so the bytes are reversed for qRgb.
    const QRgb colour = qRgb(bgra[2], bgra[1], bgra[0]);
    for (int y = 0; y < height; ++y) ramp.setPixel(x, y, colour);
  }
  return QPixmap::fromImage(ramp);
}

}  // namespace

CPreviewStatus::CPreviewStatus(CTandrelView& view, QStatusBar& bar, QObject* parent)
    : QObject(parent), view_(view), bar_(bar) {
  legend_ = new QWidget(&bar);
  legend_->setObjectName("shadeLegend");
  legend_->setToolTip(kLegendTip);
  auto* layout = new QHBoxLayout(legend_);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(3);
  auto* ramp = new QLabel(legend_);
  // The ramp is the font height less 4, at least 6: a 16-pixel font gives a 12-pixel ramp.
  const int height = std::max(legend_->fontMetrics().height() - 4, 6);
  ramp->setPixmap(ShadeRamp(64, height));
  layout->addWidget(new QLabel("Change: 1", legend_));
  layout->addWidget(ramp);
  layout->addWidget(new QLabel(QString("%1+").arg(kFullShadeDifference), legend_));
  bar.addPermanentWidget(legend_);

  connect(&view_, &CTandrelView::pointerOverPixel, this, &CPreviewStatus::ShowPixel);
  connect(&view_, &CTandrelView::stateChanged, this, &CPreviewStatus::FollowMode);
  // Called once so the legend matches the view's mode before any state change arrives.
  FollowMode();
}

void CPreviewStatus::ShowPixel(int x, int y, bool over) {
  const QString text = over ? view_.PixelReadout(x, y) : QString();
  // A note of the window's own stays until it runs out.
  const QString current = bar_.currentMessage();
  // Another message is showing, one this class did not write, so the read-out waits.
  if (!current.isEmpty() && current != shown_) return;
  shown_ = text;
  if (text.isEmpty())
    bar_.clearMessage();
  else
    bar_.showMessage(text);
}

void CPreviewStatus::FollowMode() {
  const bool shaded = view_.PixelView().Mode() == PixelViewMode::kDifference && !view_.Difference().IsEmpty();
  legend_->setVisible(shaded);
}

}  // namespace tandrel
