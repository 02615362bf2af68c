/*
 * Shows a title and a time in two plain-text labels inside a sunken frame. Show stores the full
 * title in titleText_. Arrange runs on every Show and resize: it takes the boxes from
 * LayoutInfoStrip, fits them to the time's text and sets the label to an elided title, so Title
 * and ShownTitle can differ. paintEvent draws the frame and, while the preview has focus, a
 * highlight bar.
 */
#include "ui/data_update_dlg.h"

#include <QLabel>
#include <QPainter>

#include "ui/plain_tip.h"
#include "views/pane_layout.h"

namespace tandrel {

CDataUpdateDlg::CDataUpdateDlg(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), time_(new QLabel(this)) {
  title_->setTextFormat(Qt::PlainText);
  time_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  time_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CDataUpdateDlg::Show(const QString& title, const QString& time) {
  titleText_ = title;
  // The tooltip carries the full title, since the label may show it cut.
  title_->setToolTip(PlainToolTip(title));
  time_->setText(time);
  Arrange();
}

QString CDataUpdateDlg::ShownTitle() const { return title_->text(); }
QString CDataUpdateDlg::Time() const { return time_->text(); }

void CDataUpdateDlg::SetTimeTooltip(const QString& text) { time_->setToolTip(text); }

QString CDataUpdateDlg::TimeTooltip() const { return time_->toolTip(); }

void CDataUpdateDlg::SetPreviewFocused(bool focused) {
  // Skips the repaint when the state does not change.
  if (previewFocused_ == focused) return;
  previewFocused_ = focused;
  update();
}

void CDataUpdateDlg::resizeEvent(QResizeEvent*) { Arrange(); }

void CDataUpdateDlg::Arrange() {
  StripBoxes boxes = LayoutInfoStrip(width(), height());
  // The time keeps its place at the right; in a wider font than the strip
  // was laid out for, it takes the room it needs from the title.
  const int needed = time_->fontMetrics().horizontalAdvance(time_->text()) + 4;
  // Example: a 100-wide time box and a needed width of 130 move the time 30 to the left and take
  // 30 from the title.
  if (needed > boxes.time.width) {
    const int grow = needed - boxes.time.width;
    boxes.time.x -= grow;
    boxes.time.width = needed;
    boxes.title.width -= grow;
  }
  // A title box that has shrunk below zero is clamped to zero width.
  const int titleWidth = std::max(boxes.title.width, 0);
  title_->setGeometry(boxes.title.x, boxes.title.y, titleWidth, boxes.title.height);
  // Cut between letters, in the middle: a file name's end tells versions apart.
  title_->setText(title_->fontMetrics().elidedText(titleText_, Qt::ElideMiddle, titleWidth));
  time_->setGeometry(boxes.time.x, boxes.time.y, boxes.time.width, boxes.time.height);
}

void CDataUpdateDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Shrinking by one keeps the right and bottom lines inside the widget.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // Dark top and left lines with light bottom and right lines give the sunken look.
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  // The focus bar is drawn last, so it covers the top frame line.
  if (previewFocused_) p.fillRect(QRect(0, 0, width(), 3), palette().color(QPalette::Highlight));
}

}  // namespace tandrel
