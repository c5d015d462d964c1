#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "suite/host/desktop/display_check.h"

namespace host {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Connects to a local X server's socket, in the abstract namespace (where
// Linux servers listen first) or as a file.
bool Answers(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
      return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      return false;
    }
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    if (connected) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool DisplayReachable() {
  if (Set("QT_QPA_PLATFORM") || Set("WAYLAND_DISPLAY")) {
    return true;
  }
  if (!Set("DISPLAY")) {
    return false;
  }
  std::string display = std::getenv("DISPLAY");
  if (display.rfind("unix:", 0) == 0) {
    display.erase(0, 4);
  }
  if (display.empty() || display.front() != ':') {
    return true;  // host:N, or a form this check does not know
  }
  const std::string number = display.substr(1, display.find('.') - 1);
  return Answers(number);
}

}  // namespace host
