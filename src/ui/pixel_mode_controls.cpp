/*
 * Puts the view bar's five pixel-mode actions into one exclusive group with short texts and
 * key-naming tooltips, and adds a caption, slider and spin box whose range, value and meaning
 * follow the current mode: difference threshold, onion opacity or blink rate. The slider and the
 * spin box both feed SliderMoved, which sets the matching view value and then calls Refresh.
 * Refresh rewrites every widget from the view, guarded by refreshing_ so that its own setValue
 * calls do not loop back. The view's stateChanged signal also triggers Refresh. AddToBar and
 * AddToStatusBar work in either order, since Refresh checks which widgets exist.
 */
#include "ui/pixel_mode_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>
#include <QStatusBar>
#include <QToolBar>

#include "ui/tandrel_view.h"
#include "views/command_table.h"

namespace tandrel {

namespace {

// Each mode's short button text and tooltip, indexed in the order the modes are passed to
// AddToBar.
struct ModeLook {
  const char* barText;
  const char* tooltip;
};

// Side by side, difference, swipe, onion skin, blink.
constexpr ModeLook kModeLooks[5] = {
    {"Side", "The two composites side by side"},
    {"Diff", "Each composite in grey, the changed pixels from yellow (small changes) to red (large ones)"},
    {"Swipe", "Left document left of the divider, right one right of it"},
    {"Onion", "The right document over the left one"},
    {"Blink", "Left and right document in turn"},
};

}  // namespace

CPixelModeControls::CPixelModeControls(CTandrelView& view, QObject* parent) : QObject(parent), view_(view) {
  connect(&view_, &CTandrelView::stateChanged, this, &CPixelModeControls::Refresh);
}

void CPixelModeControls::AddToBar(QToolBar& bar, const std::array<QAction*, 5>& modes) {
  bar.addSeparator();
  // One mode at a time: the menu shows them as choices.
  auto* group = new QActionGroup(this);
  // Index k pairs modes[k] with kModeLooks[k], so the caller's action order must match the
  // table's.
  for (size_t k = 0; k < modes.size(); ++k) {
    QAction* action = modes[k];
    group->addAction(action);
    action->setIconText(kModeLooks[k].barText);
    // The tooltip names the key, as the command table has it.
    CommandEntry look;
    look.text = kModeLooks[k].tooltip;
    // Dereferences FindCommand's result, so each mode action's data must hold an id that the
    // command table knows.
    look.keys = KeysOf(*FindCommand(action->data().toInt()));
    action->setToolTip(QString::fromStdString(TooltipOf(look)));
    bar.addAction(action);
  }
  caption_ = new QLabel(&bar);
  caption_->setContentsMargins(6, 0, 4, 0);
  // The caption holds no number, so that it keeps its width while the
  // slider is dragged; the number box beside the slider says the value.
  caption_->setMinimumWidth(caption_->fontMetrics().horizontalAdvance("Blink rate") + 10);
  caption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  slider_ = new QSlider(Qt::Horizontal, &bar);
  slider_->setFixedWidth(160);
  slider_->setFocusPolicy(Qt::StrongFocus);
  slider_->setSingleStep(1);
  slider_->setPageStep(10);
  slider_->installEventFilter(this);
  connect(slider_, &QSlider::valueChanged, this, &CPixelModeControls::SliderMoved);
  number_ = new QSpinBox(&bar);
  number_->setFocusPolicy(Qt::StrongFocus);
  number_->setKeyboardTracking(false);  // typing "120" counts once, at Enter or on leaving
  connect(number_, &QSpinBox::valueChanged, this, &CPixelModeControls::SliderMoved);
  caption_->setBuddy(number_);
  // Held in actions so that they can be hidden inside the bar.
  bar.addWidget(caption_);
  bar.addWidget(slider_);
  bar.addWidget(number_);
  Refresh();
}

void CPixelModeControls::AddToStatusBar(QStatusBar& bar) {
  status_ = new QLabel(&bar);
  status_->setTextFormat(Qt::PlainText);
  bar.addPermanentWidget(status_);
  Refresh();
}

bool CPixelModeControls::eventFilter(QObject* watched, QEvent* event) {
  // Returning false passes every other event on; a disabled slider's wheel events pass on too.
  if (watched != slider_ || event->type() != QEvent::Wheel || !slider_->isEnabled()) return false;
  const auto* wheel = static_cast<QWheelEvent*>(event);
  const QPoint angle = wheel->angleDelta();
  // wheel_ turns the delta into slider steps, falling back to the horizontal delta when there is
  // no vertical one.
  const int32_t steps = wheel_.Add(angle.y() != 0 ? angle.y() : angle.x());
  if (steps != 0) slider_->setValue(slider_->value() + steps);
  // Consumed even when steps is 0, so the slider's own wheel handling never runs.
  return true;
}

void CPixelModeControls::SliderMoved(int value) {
  // Set while Refresh writes the widgets, so those writes do not reach the view.
  if (refreshing_) return;
  switch (view_.PixelView().Mode()) {
    case PixelViewMode::kDifference: view_.SetDifferenceThreshold(value); break;
    case PixelViewMode::kOnionSkin: view_.SetOnionOpacity(value); break;
    case PixelViewMode::kBlink: view_.SetBlinkRate(value); break;
    default: break;
  }
  // Refresh brings the other widget into line: moving the slider to 40 sets the spin box to 40 as
  // well.
  Refresh();
}

void CPixelModeControls::Refresh() {
  refreshing_ = true;
  const CPixelViewModel& model = view_.PixelView();
  if (slider_) {
    QString caption, suffix;
    // Modes without a slider keep range 0..0 and an empty caption, which disables all three
    // widgets below.
    int low = 0, high = 0, value = 0;
    switch (model.Mode()) {
      case PixelViewMode::kDifference:
        high = kMaxDifferenceThreshold;
        value = view_.Difference().Threshold();
        caption = "Threshold";
        break;
      case PixelViewMode::kOnionSkin:
        high = 100;
        value = model.OnionOpacity();
        caption = "Opacity";
        suffix = " %";
        break;
      case PixelViewMode::kBlink:
        low = 1;
        high = CPixelViewModel::kMaxBlinkRate;
        value = model.BlinkRate();
        caption = "Blink rate";
        suffix = " /s";
        break;
      default: break;
    }
    const bool shown = !caption.isEmpty();
    slider_->setRange(low, high);
    slider_->setValue(value);
    number_->setRange(low, high);
    number_->setSuffix(suffix);
    number_->setValue(value);
    caption_->setText(caption);
    slider_->setEnabled(shown);
    number_->setEnabled(shown);
    caption_->setEnabled(shown);
  }
  if (status_) status_->setText(view_.PixelStatus());
  refreshing_ = false;
}

}  // namespace tandrel
