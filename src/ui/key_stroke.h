#pragma once
// A Qt key event as the window's key table reads it.
#include "views/key_commands.h"

class QKeyEvent;

namespace tandrel {

KeyStroke ToKeyStroke(const QKeyEvent& event);

}  // namespace tandrel
