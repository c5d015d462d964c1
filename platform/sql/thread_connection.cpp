#include "platform/sql/thread_connection.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/sql/writer.h"

namespace sqldb {

namespace {

std::mutex setting_mutex;
std::string setting;
// Bumped by every change of the setting; a thread whose connection was opened
// under an older one opens a new connection.
std::atomic<uint64_t> generation{1};

struct ThreadConnection {
  std::unique_ptr<Connection> connection;
  // The one replaced last, kept until the next replacement: a transaction
  // guard of the operation under way may still refer to it.
  std::unique_ptr<Connection> replaced;
  uint64_t generation = 0;
  uint64_t writer = 0;  // the writer generation the connection was told
};

ThreadConnection& this_thread() {
  // Small: the connection itself lives on the heap, not on the thread's stack.
  thread_local ThreadConnection current;
  return current;
}

}  // namespace

void set_database(std::string_view value) {
  std::lock_guard lock(setting_mutex);
  setting = std::string(value);
  generation.fetch_add(1);
}

std::string database() {
  std::lock_guard lock(setting_mutex);
  return setting;
}

Connection* thread_connection(Error* error) {
  auto& current = this_thread();
  const uint64_t now = generation.load();
  // A new setting waits for the transaction under way to end: its work stays in it.
  if (current.connection && current.connection->usable() &&
      (current.generation == now || current.connection->in_transaction())) {
    // A new signed-in user is told between transactions, as a new setting is.
    const uint64_t writer = writer_generation();
    if (current.writer != writer && !current.connection->in_transaction() &&
        apply_writer(*current.connection)) {
      current.writer = writer;
    }
    return current.connection.get();
  }
  current.replaced = std::move(current.connection);
  Error failure;
  current.writer = writer_generation();
  current.connection = open(database(), failure);
  current.generation = now;
  if (error) {
    *error = failure;
  }
  return current.connection.get();
}

void close_thread_connection() {
  this_thread().connection.reset();
  this_thread().replaced.reset();
}

}  // namespace sqldb
