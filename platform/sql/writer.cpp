/*
 * Holds the process-wide user under a mutex, with a generation number raised at each change, so
 * that a caller can notice a connection told an older user and call apply_writer() again.
 */
#include "platform/sql/writer.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>

namespace sqldb {

namespace {

std::mutex user_mutex;
std::string user;
std::atomic<std::uint64_t> generation{1};

std::string make_program_id() {
  std::array<char, 256> host{};
  // One byte short of the zeroed array, so a truncated name still ends in NUL.
  if (::gethostname(host.data(), host.size() - 1) != 0) {
    host[0] = '\0';
  }
  const auto started = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  return std::string(host.data()) + ":" + std::to_string(::getpid()) + ":" +
         std::to_string(started);
}

}  // namespace

const std::string& program_id() {
  // The time in the id is that of this first call; later calls return the same string.
  static const std::string id = make_program_id();
  return id;
}

void set_writer_user(std::string_view value) {
  std::lock_guard lock(user_mutex);
  user = std::string(value);
  generation.fetch_add(1);
}

std::string writer_user() {
  std::lock_guard lock(user_mutex);
  return user;
}

std::uint64_t writer_generation() {
  return generation.load();
}

bool apply_writer(Connection& connection) {
  if (connection.engine() != Engine::kPostgres) {
    return true;
  }
  auto statement = connection.prepare(
      "SELECT set_config('zorva.user', ?, false), set_config('zorva.program', ?, false)");
  if (!statement) {
    return false;
  }
  // Not bind_lasting_text: writer_user() returns a temporary, gone before step() runs.
  statement->bind_text(1, writer_user());
  statement->bind_text(2, program_id());
  return statement->step() == StepResult::kRow;
}

}  // namespace sqldb
