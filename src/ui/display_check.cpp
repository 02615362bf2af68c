/*
 * Decides, without letting Qt try, whether a display is reachable. A platform forced through
 * QT_QPA_PLATFORM is accepted without probing. Otherwise the Wayland socket is probed first, then
 * the X display. Each probe opens a real connection and closes it at once, so the answer holds
 * only for that moment.
 */
#include "ui/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#ifdef TANDREL_HAVE_XKB
#include <X11/Xlib.h>
#endif

namespace tandrel {
namespace {

const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool UnixSocketAccepts(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, so a path that fills it exactly is refused, as is
  // an empty path.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // SOCK_CLOEXEC keeps the probe descriptor from leaking into programs started by exec before it
  // is closed.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

bool WaylandReachable(const char* display) {
  // An absolute WAYLAND_DISPLAY is used as it stands; a bare name such as "wayland-0" with
  // XDG_RUNTIME_DIR "/run/user/1000" becomes "/run/user/1000/wayland-0".
  if (display[0] == '/') return UnixSocketAccepts(display);
  const char* runtime = NonEmptyVariable("XDG_RUNTIME_DIR");
  return runtime != nullptr && UnixSocketAccepts(std::string(runtime) + "/" + display);
}

bool X11Reachable(const char* display) {
#ifdef TANDREL_HAVE_XKB
  Display* connection = XOpenDisplay(display);
  if (connection == nullptr) return false;
  XCloseDisplay(connection);
  return true;
#else
  // Without Xlib only the local form ":N" can be checked: its socket.
  if (display[0] != ':') return true;
  // For ":1.0" the digits before the screen part give "1", so the probe is "/tmp/.X11-unix/X1".
  const std::string number(display + 1, std::strcspn(display + 1, "."));
  return UnixSocketAccepts("/tmp/.X11-unix/X" + number);
#endif
}

}  // namespace

bool DisplayCanBeOpened() {
  if (NonEmptyVariable("QT_QPA_PLATFORM") != nullptr) return true;
  // An unset or unreachable Wayland display falls through to the X11 check instead of failing.
  if (const char* wayland = NonEmptyVariable("WAYLAND_DISPLAY"); wayland != nullptr && WaylandReachable(wayland))
    return true;
  const char* x11 = NonEmptyVariable("DISPLAY");
  return x11 != nullptr && X11Reachable(x11);
}

}  // namespace tandrel
