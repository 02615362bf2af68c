#include "ui/pixel_mode_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>

#include "ui/tandrel_view.h"

namespace tandrel {

namespace {

struct ModeEntry {
  PixelViewMode mode;
  const char* menuText;
  const char* barText;
  const char* tooltip;
};

constexpr ModeEntry kModes[5] = {
    {PixelViewMode::kSideBySide, "&Side by side", "Side", "The two composites side by side"},
    {PixelViewMode::kDifference, "Di&fference", "Diff", "Each composite in grey, the changed pixels in red"},
    {PixelViewMode::kSwipe, "Sw&ipe", "Swipe", "Left document left of the divider, right one right of it"},
    {PixelViewMode::kOnionSkin, "O&nion skin", "Onion", "The right document over the left one"},
    {PixelViewMode::kBlink, "&Blink", "Blink", "Left and right document in turn"},
};

}  // namespace

CPixelModeControls::CPixelModeControls(CTandrelView& view, QObject* parent) : QObject(parent), view_(view) {
  auto* group = new QActionGroup(this);
  for (size_t k = 0; k < 5; ++k) {
    QAction* action = modes_[k] = new QAction(kModes[k].menuText, this);
    action->setCheckable(true);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + int(k))));
    action->setToolTip(kModes[k].tooltip);
    action->setIconText(kModes[k].barText);
    group->addAction(action);
    const PixelViewMode mode = kModes[k].mode;
    connect(action, &QAction::triggered, this, [this, mode] { view_.SetPixelMode(mode); });
  }
  nextRegion_ = new QAction("Ne&xt changed region", this);
  nextRegion_->setShortcut(QKeySequence(Qt::Key_F7));
  connect(nextRegion_, &QAction::triggered, this, [this] { view_.StepRegion(1); });
  previousRegion_ = new QAction("Pre&vious changed region", this);
  previousRegion_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
  connect(previousRegion_, &QAction::triggered, this, [this] { view_.StepRegion(-1); });
  connect(&view_, &CTandrelView::stateChanged, this, &CPixelModeControls::Refresh);
}

void CPixelModeControls::AddToMenu(QMenu& menu) {
  menu.addSeparator();
  for (QAction* action : modes_) menu.addAction(action);
  menu.addAction(nextRegion_);
  menu.addAction(previousRegion_);
}

void CPixelModeControls::AddToBar(QToolBar& bar) {
  bar.addSeparator();
  for (QAction* action : modes_) bar.addAction(action);
  caption_ = new QLabel(&bar);
  caption_->setContentsMargins(6, 0, 4, 0);
  slider_ = new QSlider(Qt::Horizontal, &bar);
  slider_->setFixedWidth(120);
  slider_->setFocusPolicy(Qt::NoFocus);
  connect(slider_, &QSlider::valueChanged, this, &CPixelModeControls::SliderMoved);
  // Held in actions so that they can be hidden inside the bar.
  bar.addWidget(caption_);
  bar.addWidget(slider_);
  Refresh();
}

void CPixelModeControls::AddToStatusBar(QStatusBar& bar) {
  status_ = new QLabel(&bar);
  status_->setTextFormat(Qt::PlainText);
  bar.addPermanentWidget(status_);
  Refresh();
}

void CPixelModeControls::SliderMoved(int value) {
  if (refreshing_) return;
  switch (view_.PixelView().Mode()) {
    case PixelViewMode::kDifference: view_.SetDifferenceThreshold(value); break;
    case PixelViewMode::kOnionSkin: view_.SetOnionOpacity(value); break;
    case PixelViewMode::kBlink: view_.SetBlinkRate(value); break;
    default: break;
  }
  Refresh();
}

void CPixelModeControls::Refresh() {
  refreshing_ = true;
  const CPixelViewModel& model = view_.PixelView();
  modes_[size_t(model.Mode()) - 1]->setChecked(true);
  if (slider_) {
    QString caption;
    int low = 0, high = 0, value = 0;
    switch (model.Mode()) {
      case PixelViewMode::kDifference:
        high = kMaxDifferenceThreshold;
        value = view_.Difference().Threshold();
        caption = QString("Threshold %1").arg(value);
        break;
      case PixelViewMode::kOnionSkin:
        high = 100;
        value = model.OnionOpacity();
        caption = QString("Opacity %1 %").arg(value);
        break;
      case PixelViewMode::kBlink:
        low = 1;
        high = CPixelViewModel::kMaxBlinkRate;
        value = model.BlinkRate();
        caption = QString("%1 per second").arg(value);
        break;
      default: break;
    }
    const bool shown = !caption.isEmpty();
    slider_->setRange(low, high);
    slider_->setValue(value);
    caption_->setText(caption);
    slider_->setEnabled(shown);
    caption_->setEnabled(shown);
  }
  if (status_) status_->setText(view_.PixelStatus());
  refreshing_ = false;
}

}  // namespace tandrel
