#pragma once
// The one place where the window's palette becomes the colours that rows and
// the marker strip paint with.
#include <QPalette>

#include "views/row_drawing.h"

namespace tandrel {

SystemColors SystemColorsFromPalette(const QPalette& palette);

}  // namespace tandrel
