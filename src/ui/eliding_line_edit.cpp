/*
 * A line edit that, while unfocused, paints a middle-elided copy of its text in place of the full
 * text and always carries the full text as its tooltip. TextArea gives the width used both to
 * elide and to draw, so the two stay in step. When nothing is elided, QLineEdit paints as usual.
 */
#include "ui/eliding_line_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include "ui/plain_tip.h"

namespace tandrel {

namespace {

// QLineEdit's own space between its contents rectangle and the text.
constexpr int kTextMargin = 2;

}  // namespace

CElidingLineEdit::CElidingLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { setToolTip(PlainToolTip(text)); });
}

QRect CElidingLineEdit::TextArea() const {
  const QMargins margins = textMargins();
  // Removes the set text margins plus QLineEdit's own 2 pixels on each side, so the elided text
  // lands where the normal text would.
  return contentsRect().marginsRemoved(margins).adjusted(kTextMargin, 0, -kTextMargin, 0);
}

QString CElidingLineEdit::ShownText() const {
  // With the focus the text is never elided, so editing, cursor and selection see the real text.
  if (hasFocus()) return text();
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextArea().width());
}

void CElidingLineEdit::paintEvent(QPaintEvent* event) {
  const QString shown = ShownText();
  // Unelided text keeps QLineEdit's own painting; only the elided case is drawn here, as panel
  // plus plain text.
  if (shown == text()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter p(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
  // Only the Active or Disabled colour group is used, so an enabled but inactive window keeps the
  // active text colour.
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  p.drawText(TextArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace tandrel
