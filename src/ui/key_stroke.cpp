#include "ui/key_stroke.h"

#include <QKeyEvent>

namespace tandrel {

KeyStroke ToKeyStroke(const QKeyEvent& event) {
  KeyStroke stroke;
  const int key = event.key();
  // Letters, digits and punctuation are their ASCII codes in Qt too.
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
    stroke.key = key;
  else if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
    stroke.key = KeyF(key - Qt::Key_F1 + 1);
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  stroke.ctrl = modifiers & Qt::ControlModifier;
  stroke.shift = modifiers & Qt::ShiftModifier;
  stroke.keypad = modifiers & Qt::KeypadModifier;
  stroke.alt = modifiers & Qt::AltModifier;
  return stroke;
}

}  // namespace tandrel
