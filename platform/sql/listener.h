#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/error.h"

namespace sqldb {

// A PostgreSQL connection of its own that LISTENs on one channel and waits
// for its notifications (NOTIFY, pg_notify) without a statement running.
// Used by one thread; only wake() may be called from another.
class Listener {
 public:
  enum class Wait {
    kNotified,  // payloads came (in the order the server sent them)
    kTimeout,   // nothing came in time, or wake() was called
    kLost,      // the connection is gone: open a new listener
  };

  virtual ~Listener() = default;
  // Waits up to `timeout` for notifications and appends their payloads.
  virtual Wait wait(std::chrono::milliseconds timeout, std::vector<std::string>& payloads) = 0;
  // Ends a wait under way (or the next one) at once, from any thread.
  virtual void wake() = 0;
};

// Connects to the PostgreSQL server of `conninfo` and listens on the
// channel named `prefix` followed by the session's current schema, cut to
// the server's 63 bytes (channel_of()): desks in different schemas of one
// database do not hear each other. Null on failure, with the reason in
// `error`.
std::unique_ptr<Listener> listen(std::string_view conninfo, std::string_view prefix, Error& error);

// The same channel name in SQL, for the notifying side: `prefix` is a plain
// name, `schema` an SQL expression (current_schema(), TG_TABLE_SCHEMA).
std::string channel_of(std::string_view prefix, std::string_view schema);

}  // namespace sqldb
