#pragma once

#include <sys/types.h>

#include <string>

namespace testdesktop {

// A session bus of the test program's own: dbus-daemon started with the
// session configuration, its address in DBUS_SESSION_BUS_ADDRESS for every
// connection made after it starts, and the daemon ended with the object.
// Start it before the program's first use of the session bus.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  // False, with error() saying why, when the daemon did not start.
  bool started() const { return pid_ > 0 && !address_.empty(); }
  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
  std::string error_;
};

}  // namespace testdesktop
