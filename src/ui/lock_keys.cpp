#include "ui/lock_keys.h"

#include <QGuiApplication>

// Xlib's keyboard extension, reached through Qt's X11 connection.
#if defined(TANDREL_HAVE_XKB) && QT_CONFIG(xcb)
#define TANDREL_ASK_XKB 1
#endif

#ifdef TANDREL_ASK_XKB
#include <QtGui/qguiapplication_platform.h>
// Xlib's macros (None, Bool, KeyPress...) collide with Qt's names, so it
// comes after every Qt header.
#include <X11/XKBlib.h>
#endif

namespace tandrel {
namespace {

class NoLockKeyReader final : public ILockKeyReader {
 public:
  std::optional<LockKeyStates> Read() override { return std::nullopt; }
};

#ifdef TANDREL_ASK_XKB
// The X keyboard extension's named indicators, asked on Qt's own
// connection. An indicator the keymap does not name reads as off.
class XkbLockKeyReader final : public ILockKeyReader {
 public:
  explicit XkbLockKeyReader(Display* display) : display_(display) {
    caps_ = XInternAtom(display_, "Caps Lock", False);
    num_ = XInternAtom(display_, "Num Lock", False);
    scroll_ = XInternAtom(display_, "Scroll Lock", False);
  }

  std::optional<LockKeyStates> Read() override {
    LockKeyStates states;
    states.caps = IndicatorOn(caps_);
    states.num = IndicatorOn(num_);
    states.scroll = IndicatorOn(scroll_);
    return states;
  }

 private:
  bool IndicatorOn(Atom name) const {
    int index = 0;
    Bool on = False;
    Bool real = False;
    XkbIndicatorMapRec map{};
    if (name == 0 || !XkbGetNamedIndicator(display_, name, &index, &on, &map, &real)) return false;
    return on != False;
  }

  Display* display_;
  Atom caps_ = 0;
  Atom num_ = 0;
  Atom scroll_ = 0;
};

// The X keyboard extension, when the application runs on an X server that
// has it; nullptr otherwise.
std::unique_ptr<ILockKeyReader> MakeXkbReader() {
  auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = app ? app->display() : nullptr;
  if (display == nullptr) return nullptr;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return nullptr;
  return std::make_unique<XkbLockKeyReader>(display);
}
#endif

}  // namespace

std::unique_ptr<ILockKeyReader> MakeLockKeyReader() {
#ifdef TANDREL_ASK_XKB
  if (auto reader = MakeXkbReader()) return reader;
#endif
  return std::make_unique<NoLockKeyReader>();
}

}  // namespace tandrel
