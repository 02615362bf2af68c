#include "ui/preview_status.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStatusBar>

#include "imaging/difference_picture.h"
#include "ui/tandrel_view.h"

namespace tandrel {

namespace {

constexpr const char* kLegendTip =
    "The difference view shades each changed pixel by its largest channel difference: yellow for a level or two, "
    "orange for some, red for 128 levels and more. The threshold decides which pixels count as changed.";

// The shades from a difference of 1 (left) to 255 (right), `width` x `height`.
QPixmap ShadeRamp(int width, int height) {
  QImage ramp(width, height, QImage::Format_RGB32);
  for (int x = 0; x < width; ++x) {
    uint8_t bgra[4];
    ChangeShade(uint8_t(1 + x * 254 / std::max(width - 1, 1)), bgra);
    const QRgb colour = qRgb(bgra[2], bgra[1], bgra[0]);
    for (int y = 0; y < height; ++y) ramp.setPixel(x, y, colour);
  }
  return QPixmap::fromImage(ramp);
}

}  // namespace

CPreviewStatus::CPreviewStatus(CTandrelView& view, QStatusBar& bar, QObject* parent) : QObject(parent), view_(view) {
  legend_ = new QWidget(&bar);
  legend_->setObjectName("shadeLegend");
  legend_->setToolTip(kLegendTip);
  auto* layout = new QHBoxLayout(legend_);
  layout->setContentsMargins(4, 0, 4, 0);
  layout->setSpacing(3);
  auto* ramp = new QLabel(legend_);
  const int height = std::max(legend_->fontMetrics().height() - 4, 6);
  ramp->setPixmap(ShadeRamp(64, height));
  layout->addWidget(new QLabel("Change: 1", legend_));
  layout->addWidget(ramp);
  layout->addWidget(new QLabel("255", legend_));
  bar.addPermanentWidget(legend_);

  readout_ = new QLabel(&bar);
  readout_->setObjectName("pixelReadout");
  readout_->setTextFormat(Qt::PlainText);
  readout_->setToolTip(
      "The pixel under the pointer: its place, the red, green and blue of each document (after a slash its "
      "alpha, where not opaque) and their largest channel difference");
  bar.addPermanentWidget(readout_);
  readout_->hide();

  connect(&view_, &CTandrelView::pointerOverPixel, this, &CPreviewStatus::ShowPixel);
  connect(&view_, &CTandrelView::stateChanged, this, &CPreviewStatus::FollowMode);
  FollowMode();
}

void CPreviewStatus::ShowPixel(int x, int y, bool over) {
  const QString text = over ? view_.PixelReadout(x, y) : QString();
  readout_->setText(text);
  readout_->setVisible(!text.isEmpty());
}

void CPreviewStatus::FollowMode() {
  const bool shaded = view_.PixelView().Mode() == PixelViewMode::kDifference && !view_.Difference().IsEmpty();
  legend_->setVisible(shaded);
}

}  // namespace tandrel
