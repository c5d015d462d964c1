#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sqldb {

// Runs statements that do not depend on one another (index builds on
// committed rows) on `sessions` connections of their own to the process's
// database (sqldb::database()), each statement in a transaction of its own,
// the first given first. `done` is called on the calling thread after each
// statement, with how many have ended. On failure the statements not yet
// started are left, those running end, and `message` names the first
// failure; the statements that ended stay done.
class ParallelStatements {
 public:
  using Done = std::function<void(int done, int total)>;
  using Waiting = std::function<void()>;

  ParallelStatements(std::vector<std::string> statements, int sessions);
  // Statements every session runs first (its settings).
  void set_session_setup(std::string sql) { setup_ = std::move(sql); }
  // Called on the calling thread every `every` while no statement ends (a
  // long one can tell how far it is).
  void set_waiting(Waiting waiting, std::chrono::milliseconds every) {
    waiting_ = std::move(waiting);
    every_ = every;
  }
  bool Run(const Done& done, std::string& message);

 private:
  std::vector<std::string> statements_;
  int sessions_;
  std::string setup_;
  Waiting waiting_;
  std::chrono::milliseconds every_{0};
};

}  // namespace sqldb
