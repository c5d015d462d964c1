#pragma once

#include <functional>
#include <string>
#include <vector>

namespace admin {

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

  ParallelStatements(std::vector<std::string> statements, int sessions);
  // Statements every session runs first (its settings).
  void set_session_setup(std::string sql) { setup_ = std::move(sql); }
  bool Run(const Done& done, std::string& message);

 private:
  std::vector<std::string> statements_;
  int sessions_;
  std::string setup_;
};

}  // namespace admin
