/*
 * Keeps one PostgreSQL connection listening on a channel and turns its notifications into payload
 * texts. Opening sets the encoding, has the server build and quote the channel name, then listens
 * and makes a pipe. A wait polls the socket and the pipe together, so that a byte written by
 * another thread can end it. The listener owns the connection and both pipe ends.
 */
#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/sql/listener.h"

namespace sqldb {

namespace {

// The longest name PostgreSQL keeps (NAMEDATALEN - 1 bytes).
constexpr int kLongestName = 63;

class PgListener final : public Listener {
 public:
  PgListener(PGconn* conn, std::array<int, 2> pipe) : conn_(conn), pipe_(pipe) {}
  ~PgListener() override {
    PQfinish(conn_);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
  }

  Wait wait(std::chrono::milliseconds timeout, std::vector<std::string>& payloads) override {
    // Notifications libpq has already read from the socket would not make poll() return, so they
    // are handed out first.
    if (take(payloads)) {
      return Wait::kNotified;
    }
    std::array<pollfd, 2> fds{{{PQsocket(conn_), POLLIN, 0}, {pipe_[0], POLLIN, 0}}};
    if (fds[0].fd < 0) {
      return Wait::kLost;
    }
    // A signal leaves revents at zero, so EINTR ends the wait early as kTimeout.
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
    if (ready < 0 && errno != EINTR) {
      return Wait::kLost;
    }
    if (fds[1].revents & POLLIN) {
      std::array<char, 64> drained;
      // The read end does not block, so this stops once the pipe is empty; a byte left behind
      // would end the next wait too.
      while (::read(pipe_[0], drained.data(), drained.size()) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      // A dead server's socket reads as ready; consuming then says so.
      if (PQconsumeInput(conn_) == 0 || PQstatus(conn_) == CONNECTION_BAD) {
        return Wait::kLost;
      }
    }
    return take(payloads) ? Wait::kNotified : Wait::kTimeout;
  }

  void wake() override {
    const char byte = 1;
    // A full pipe already wakes the waiter.
    (void)::write(pipe_[1], &byte, 1);
  }

 private:
  bool take(std::vector<std::string>& payloads) {
    bool any = false;
    while (PGnotify* notify = PQnotifies(conn_)) {
      payloads.emplace_back(notify->extra != nullptr ? notify->extra : "");
      PQfreemem(notify);
      any = true;
    }
    return any;
  }

  PGconn* conn_;
  std::array<int, 2> pipe_;
};

}  // namespace

std::string channel_of(std::string_view prefix, std::string_view schema) {
  // The prefix goes in unescaped, so it must hold no quote: desk_ with current_schema() gives
  // left('desk_' || current_schema(), 63).
  return "left('" + std::string(prefix) + "' || " + std::string(schema) + ", " +
         std::to_string(kLongestName) + ")";
}

std::unique_ptr<Listener> listen(std::string_view conninfo, std::string_view prefix, Error& error) {
  error.clear();
  PGconn* conn = PQconnectdb(std::string(conninfo).c_str());
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
    error = {ErrorKind::kConnection, "08001",
             conn != nullptr ? PQerrorMessage(conn) : "sin memoria"};
    PQfinish(conn);
    return nullptr;
  }
  // Payloads are the triggers' JSON, read as UTF-8 whatever the database's
  // encoding.
  PGresult* encoding = PQexec(conn, "SET client_encoding TO 'UTF8'");
  PQclear(encoding);
  // The channel, quoted as a name by the server itself.
  const std::string name = "SELECT quote_ident(" + channel_of(prefix, "current_schema()") + ")";
  PGresult* result = PQexec(conn, name.c_str());
  std::string sql;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
    // With no current schema the name is null, read here as an empty text, and LISTEN then fails.
    sql = "LISTEN " + std::string(PQgetvalue(result, 0, 0));
  }
  PQclear(result);
  bool listening = false;
  if (!sql.empty()) {
    result = PQexec(conn, sql.c_str());
    listening = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
  }
  std::array<int, 2> pipe{-1, -1};
  // The pipe is made only once LISTEN has worked, so a failure here leaves just the connection to
  // close.
  if (!listening || ::pipe2(pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    error = {ErrorKind::kConnection, "08006",
             listening ? "no se pudo preparar la espera de avisos" : PQerrorMessage(conn)};
    PQfinish(conn);
    return nullptr;
  }
  return std::make_unique<PgListener>(conn, pipe);
}

}  // namespace sqldb
