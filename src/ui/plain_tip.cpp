#include "ui/plain_tip.h"

#include <QTextDocument>

namespace tandrel {

QString PlainToolTip(const QString& text) {
  // Text that Qt takes as plain already shows as it is, with Qt's own look.
  if (!Qt::mightBeRichText(text)) return text;
  return "<p style=\"white-space:pre\">" + text.toHtmlEscaped() + "</p>";
}

}  // namespace tandrel
