#pragma once
// Tooltips from names, paths and file contents. Qt shows a tooltip as rich
// text whenever it looks like markup, and has no switch to show it plainly:
// such a text goes out escaped, so that it shows as the characters it is.
#include <QString>

namespace tandrel {

// `text` as a tooltip that shows exactly those characters, its lines as they
// are (broken only where the text breaks them, as Qt shows plain text).
QString PlainToolTip(const QString& text);

}  // namespace tandrel
