#include "ui/display_connection.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tolvane {
namespace {

// The compositor's socket: WAYLAND_DISPLAY as a path when absolute, else in the
// runtime folder.
bool WaylandAnswers() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return false;
  std::string path = name;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// Connecting also passes the server's access control, which a display borrowed from
// another user fails.
bool XServerAnswers() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

// A platform named in QT_QPA_PLATFORM that needs no display server (offscreen, vnc,
// eglfs ...) is taken at its word; "xcb" and "wayland" still need theirs to answer.
bool PlatformNeedsNoServer() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || !*platform) return false;
  const std::string_view name = platform;
  return name.find("xcb") == std::string_view::npos &&
         name.find("wayland") == std::string_view::npos;
}

}  // namespace

std::string UnansweredDisplay() {
  if (PlatformNeedsNoServer() || WaylandAnswers() || XServerAnswers()) return {};
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"})
    if (const char* value = std::getenv(variable); value && *value)
      return std::string(variable) + "=" + value;
  return "none";
}

}  // namespace tolvane
