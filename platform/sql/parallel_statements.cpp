/*
 * Runs a list of SQL statements on several threads, each with its own connection, while the
 * calling thread reports progress. The threads take statements by index from one counter under a
 * mutex and let go of it while the SQL runs. The caller waits on the condition variable they
 * signal and calls its callbacks with the mutex released. The shared state lives on the caller's
 * stack, so the threads are joined before it goes.
 */
#include "platform/sql/parallel_statements.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sql/connection.h"
#include "platform/sql/thread_connection.h"

namespace sqldb {
namespace {

// What the sessions share: the next statement to take, how many ended, the
// first failure.
struct Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;
  int ended = 0;
  int sessions_running = 0;
  std::string failure;
};

void Session(const std::vector<std::string>& statements, const std::string& setup, Shared& shared) {
  sqldb::Error error;
  std::unique_ptr<sqldb::Connection> connection = sqldb::open(sqldb::database(), error);
  if (connection && !setup.empty() && !connection->execute(setup)) {
    error = connection->last_error();
    connection.reset();
  }
  std::unique_lock lock{shared.mutex};
  // A session that cannot open or set up stops the others too: they take nothing more once a
  // failure text is set.
  if (!connection && shared.failure.empty()) {
    shared.failure = error.text;
  }
  while (connection && shared.failure.empty() && shared.next < statements.size()) {
    const std::string& sql = statements[shared.next++];
    lock.unlock();
    const bool ok = connection->execute(sql);
    lock.lock();
    if (!ok && shared.failure.empty()) {
      shared.failure = connection->last_error().text;
    }
    ++shared.ended;
    shared.changed.notify_all();
  }
  --shared.sessions_running;
  shared.changed.notify_all();
}

}  // namespace

ParallelStatements::ParallelStatements(std::vector<std::string> statements, int sessions)
    : statements_(std::move(statements)), sessions_(std::max(sessions, 1)) {}

bool ParallelStatements::Run(const Done& done, std::string& message) {
  Shared shared;
  const int sessions = std::min(sessions_, static_cast<int>(statements_.size()));
  shared.sessions_running = sessions;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(sessions));
  for (int i = 0; i < sessions; ++i) {
    threads.emplace_back(Session, std::cref(statements_), std::cref(setup_), std::ref(shared));
  }
  const int total = static_cast<int>(statements_.size());
  {
    std::unique_lock lock{shared.mutex};
    // No count equals -1, so done is called at least once, with (0, 0) for an empty list.
    int reported = -1;
    while (shared.sessions_running > 0 || reported != shared.ended) {
      if (reported != shared.ended) {
        reported = shared.ended;
        lock.unlock();
        if (done) {
          done(reported, total);
        }
        lock.lock();
        // The count may have moved while unlocked, so it is compared again before sleeping; two
        // quick ends may give one call.
        continue;
      }
      if (!waiting_) {
        shared.changed.wait(lock);
        continue;
      }
      if (shared.changed.wait_for(lock, every_) == std::cv_status::timeout) {
        lock.unlock();
        waiting_();
        lock.lock();
      }
    }
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  message = shared.failure;
  return shared.failure.empty();
}

}  // namespace sqldb
