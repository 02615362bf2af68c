/*
 * Turns the window palette's active button, shadow, highlight and highlight-text colours into
 * SystemColors for painting.
 */
#include "ui/palette_colors.h"

namespace tandrel {

namespace {
// Drops the alpha byte: opaque white, 0xFFFFFFFF from rgb(), becomes 0xFFFFFF.
uint32_t ToRgb(const QColor& color) { return static_cast<uint32_t>(color.rgb()) & 0xFFFFFFu; }
}  // namespace

SystemColors SystemColorsFromPalette(const QPalette& palette) {
  SystemColors colors;
  colors.buttonFace = ToRgb(palette.color(QPalette::Active, QPalette::Button));
  colors.buttonShadow = ToRgb(palette.color(QPalette::Active, QPalette::Dark));
  colors.highlight = ToRgb(palette.color(QPalette::Active, QPalette::Highlight));
  colors.highlightText = ToRgb(palette.color(QPalette::Active, QPalette::HighlightedText));
  return colors;
}

}  // namespace tandrel
