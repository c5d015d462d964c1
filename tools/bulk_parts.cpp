/*
 * Spreads the making of a load's rows over threads that each fill a SQLite file, then gathers the
 * files through the load's own connection. Load gives each part a run of consecutive batches,
 * starts the threads and copies the parts in by index on the calling thread, which alone uses that
 * connection. A part's `done` and `failure` pass between threads under mutex_, while the row
 * counters and stop_ are atomic. The caller ends its transaction after Load and before Detach or
 * the destructor, since attached parts can't be released earlier.
 */
#include "tools/bulk_parts.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <numeric>
#include <system_error>

namespace admin {
namespace {

// SQLite attaches at most ten databases to a connection.
constexpr int kMostParts = 8;

// The requests and responses, the tables a part holds.
constexpr const char* kTables[] = {"RSO", "RSOS"};

std::string MainFile(sqldb::Connection& connection) {
  auto list = connection.prepare("PRAGMA database_list");
  while (list && list->step() == sqldb::StepResult::kRow) {
    if (list->column_text(1) == "main") {
      return std::string{list->column_text(2)};
    }
  }
  return {};
}

std::string Schema(std::size_t index) {
  return "zorva_carga" + std::to_string(index);
}

}  // namespace

// With `wanted` 0, 16 processors and 100 batches the result is 8; with 3 batches it is 3, so no
// part is empty. An unknown processor count, reported as 0, counts as one.
int BulkParts::PartsFor(sqldb::Connection& connection, int wanted, std::size_t batches) {
  if (connection.engine() != sqldb::Engine::kSqlite || MainFile(connection).empty()) {
    return 1;
  }
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  const int parts = wanted > 0 ? wanted : std::max(processors, 1);
  return std::clamp(std::min(parts, static_cast<int>(std::min<std::size_t>(batches, kMostParts))),
                    1, kMostParts);
}

BulkParts::BulkParts(sqldb::Connection& connection, std::vector<int64_t> batch_requests,
                     int responses)
    : connection_(connection),
      batch_requests_(std::move(batch_requests)),
      responses_(responses),
      database_file_(MainFile(connection)) {}

// The order matters: stop_ makes the threads return at their next batch, they are joined because
// they use this object's members, and the files go last.
BulkParts::~BulkParts() {
  stop_ = true;
  Finish();
  Detach();
  RemoveFiles();
}

bool BulkParts::Load(int parts, const BatchRunner& run, const BulkProgress& progress,
                     std::string& message) {
  // The parts' tables are made by the statements that made the database's.
  for (const char* table : kTables) {
    // Compared in upper case, so the table is found however its name was written when created.
    auto ddl = connection_.prepare(
        "SELECT sql FROM sqlite_master WHERE type = 'table' AND upper(name) = ?");
    if (!ddl) {
      message = connection_.last_error().text;
      return false;
    }
    ddl->bind_text(1, table);
    if (ddl->step() != sqldb::StepResult::kRow) {
      message = ddl->error() ? ddl->error().text : std::string{"falta la tabla "} + table;
      return false;
    }
    table_ddl_.emplace_back(ddl->column_text(0));
  }
  const std::size_t batches = batch_requests_.size();
  // Sized before the threads start and not changed while they run, because each thread holds a
  // reference to its element.
  parts_.resize(static_cast<std::size_t>(parts));
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    Part& part = parts_[k];
    part.path = database_file_ + "-carga-" + std::to_string(::getpid()) + "-" + std::to_string(k);
    // Ten batches in three parts give 0–3, 3–6 and 6–10, each end exclusive: no gap and no
    // overlap.
    part.first_batch = k * batches / parts_.size();
    part.end_batch = (k + 1) * batches / parts_.size();
  }
  // Must come before the threads start, since this load's own files match the same prefix.
  RemoveLeftovers();
  for (Part& part : parts_) {
    threads_.emplace_back([this, &part, &run] { Make(part, run); });
  }
  Tell(progress);
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    {
      std::unique_lock lock{mutex_};
      while (!parts_[k].done) {
        // Batches advance the counters without a notification, so the wait also ends every 100 ms
        // to report them. The lock is released meanwhile so that threads can finish during the
        // callback.
        changed_.wait_for(lock, std::chrono::milliseconds(100));
        lock.unlock();
        Tell(progress);
        lock.lock();
      }
      if (!parts_[k].failure.empty()) {
        message = parts_[k].failure;
      }
    }
    // A non-empty `message` is the sign of failure, so the caller must pass it in empty.
    if (!message.empty() || !CopyIn(k, message)) {
      stop_ = true;
      Finish();
      return false;
    }
    ++copied_;
    Tell(progress);
  }
  Finish();
  return true;
}

// The part's connection closes with the inner block, before `done` is set, so Load attaches a file
// its maker has finished with.
void BulkParts::Make(Part& part, const BatchRunner& run) {
  std::string message;
  bool ok = false;
  {
    sqldb::Error error;
    const std::unique_ptr<sqldb::Connection> connection = sqldb::open(part.path, error);
    ok = connection ? MakeRows(*connection, part, run, message) : (message = error.text, false);
  }
  const std::lock_guard lock{mutex_};
  part.done = true;
  if (!ok) {
    // A stopped part has no message of its own; the fallback keeps `failure` non-empty, which is
    // what Load tests.
    part.failure = message.empty() ? "la carga se detuvo" : message;
  }
  changed_.notify_all();
}

bool BulkParts::MakeRows(sqldb::Connection& connection, Part& part, const BatchRunner& run,
                         std::string& message) {
  // The file is thrown away after the copy: no journal, no syncs.
  if (!connection.execute(
          "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -16384")) {
    message = connection.last_error().text;
    return false;
  }
  for (const std::string& ddl : table_ddl_) {
    if (!connection.execute(ddl)) {
      message = connection.last_error().text;
      return false;
    }
  }
  // The responses are made from their requests, read by number.
  if (!connection.execute("CREATE INDEX ZORVA_CARGA_RSO ON RSO (CODACCIDENTE)")) {
    message = connection.last_error().text;
    return false;
  }
  sqldb::Transaction transaction{connection, sqldb::TxMode::kWrite};
  if (!transaction.ok()) {
    message = connection.last_error().text;
    return false;
  }
  // Requests of the whole part come first, because its responses are made by reading them.
  for (const bool responses : {false, true}) {
    if (responses && responses_ == 0) {
      break;
    }
    for (std::size_t b = part.first_batch; b < part.end_batch; ++b) {
      // Checked once per batch, so a stop waits at most for the batch in progress.
      if (stop_ || !run(connection, b, responses, message)) {
        return false;
      }
      if (responses) {
        responses_made_ += batch_requests_[b] * responses_;
      } else {
        requests_made_ += batch_requests_[b];
      }
    }
  }
  if (!transaction.commit()) {
    message = connection.last_error().text;
    return false;
  }
  return true;
}

bool BulkParts::CopyIn(std::size_t index, std::string& message) {
  Part& part = parts_[index];
  auto attach = connection_.prepare("ATTACH DATABASE ? AS " + Schema(index));
  if (!attach) {
    message = connection_.last_error().text;
    return false;
  }
  attach->bind_text(1, part.path);
  if (attach->step() == sqldb::StepResult::kError) {
    message = attach->error().text;
    return false;
  }
  // Set before the copy, so that a part whose copy fails is still detached.
  part.attached = true;
  for (const char* table : kTables) {
    // SELECT * matches columns by position, which holds because both tables come from the same
    // CREATE statement.
    if (!connection_.execute(std::string{"INSERT INTO "} + table + " SELECT * FROM " +
                             Schema(index) + "." + table)) {
      message = connection_.last_error().text;
      return false;
    }
  }
  return true;
}

// Only Load's thread calls this, so stage_ and copied_ need no lock. One call may pass through
// several stages; with no responses it goes from requests straight to copying.
void BulkParts::Tell(const BulkProgress& progress) {
  if (!progress) {
    return;
  }
  const int64_t requests =
      std::accumulate(batch_requests_.begin(), batch_requests_.end(), int64_t{0});
  const int64_t responses = requests * responses_;
  const int64_t requests_made = requests_made_;
  const int64_t responses_made = responses_made_;
  // Each stage ends once, at its total, before the next one begins.
  if (stage_ == 0) {
    if (requests_made < requests) {
      progress("requerimientos", requests_made, requests);
      return;
    }
    progress("requerimientos", requests, requests);
    stage_ = 1;
  }
  if (stage_ == 1) {
    if (responses_made < responses) {
      progress("respuestas", responses_made, responses);
      return;
    }
    if (responses > 0) {
      progress("respuestas", responses, responses);
    }
    stage_ = 2;
  }
  progress("copia de filas", static_cast<int64_t>(copied_), static_cast<int64_t>(parts_.size()));
}

void BulkParts::Finish() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) {
      thread.join();
    }
  }
  threads_.clear();
}

// SQLite refuses DETACH inside a transaction. Returning early keeps the `attached` flags, so a
// later call can still do the work.
void BulkParts::Detach() {
  if (connection_.in_transaction()) {
    return;
  }
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    if (parts_[k].attached && connection_.execute("DETACH DATABASE " + Schema(k))) {
      parts_[k].attached = false;
    }
  }
}

void BulkParts::RemoveLeftovers() {
  // A load that was killed leaves its parts. Another load of this database
  // can only be past its copy now (this one holds the write lock), so every
  // part beside it is a leftover.
  const std::filesystem::path database{database_file_};
  const std::string prefix = database.filename().string() + "-carga-";
  std::error_code error;
  for (std::filesystem::directory_iterator entry{database.parent_path(), error}, end;
       !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().starts_with(prefix)) {
      // A separate error code, because one failed removal in `error` would end the loop.
      std::error_code ignored;
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

void BulkParts::RemoveFiles() {
  for (const Part& part : parts_) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::error_code ignored;
      std::filesystem::remove(part.path + suffix, ignored);
    }
  }
}

}  // namespace admin
