#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sql/connection.h"
#include "tools/bulk_load.h"

namespace admin {

// A SQLite database has one writer, and making a million requests' rows from
// their numbers keeps it busy far longer than storing them. So the rows are
// made on threads of their own, each into a file of its own beside the
// database (its requests' and responses' tables, made by the same
// statements), and the load's transaction copies each file's rows in, in
// number order, as soon as it is made: a table with no index and no trigger
// takes another's rows as they are stored.
class BulkParts {
 public:
  // Runs batch `batch` of a part (its requests, or their responses) on the
  // part's connection; false with a message on failure.
  using BatchRunner = std::function<bool(sqldb::Connection& part, std::size_t batch, bool responses,
                                         std::string& message)>;

  // The parts of a load into `connection`'s database file, `batch_requests`
  // holding each batch's request count in number order, `responses` per
  // request.
  BulkParts(sqldb::Connection& connection, std::vector<int64_t> batch_requests, int responses);
  // Waits for the threads, detaches the parts and removes their files.
  ~BulkParts();
  BulkParts(const BulkParts&) = delete;
  BulkParts& operator=(const BulkParts&) = delete;

  // How many parts a load of `batches` batches into `connection`'s database
  // is made in: `wanted`, or one per processor when 0, at most 8 and at most
  // one per batch; 1 (the rows made in the database itself) for a database
  // in memory.  A load inside a caller's transaction is made in one part: the
  // parts stay attached until the transaction ends.
  static int PartsFor(sqldb::Connection& connection, int wanted, std::size_t batches);

  // Makes the parts (`parts` of them) and copies them into the requests and
  // responses of the load's transaction, telling `progress` of the requests
  // and responses made ("requerimientos", "respuestas") and of the parts
  // copied ("copia de filas"). The requests' and responses' tables must have
  // no index and no trigger. False with `message` on failure.
  bool Load(int parts, const BatchRunner& run, const BulkProgress& progress, std::string& message);

  // Detaches the copied parts once the load's transaction is over.
  void Detach();

 private:
  struct Part {
    std::string path;
    std::size_t first_batch = 0;
    std::size_t end_batch = 0;
    bool done = false;
    std::string failure;
    bool attached = false;
  };

  void Make(Part& part, const BatchRunner& run);
  bool MakeRows(sqldb::Connection& connection, Part& part, const BatchRunner& run,
                std::string& message);
  bool CopyIn(std::size_t index, std::string& message);
  void Tell(const BulkProgress& progress);
  void Finish();
  void RemoveLeftovers();
  void RemoveFiles();

  sqldb::Connection& connection_;
  std::vector<int64_t> batch_requests_;
  int responses_;
  std::string database_file_;
  std::vector<std::string> table_ddl_;
  std::vector<Part> parts_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<int64_t> requests_made_{0};
  std::atomic<int64_t> responses_made_{0};
  std::atomic<bool> stop_{false};
  std::size_t copied_ = 0;
  int stage_ = 0;
};

}  // namespace admin
