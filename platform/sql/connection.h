#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/error.h"
#include "platform/sql/statement.h"

namespace sqldb {

enum class Engine { kSqlite, kPostgres };

// How a transaction takes its locks. On SQLite a write transaction takes the
// write lock at BEGIN, so two writers queue on the busy timeout instead of
// failing when a reader upgrades; on PostgreSQL both are a plain BEGIN.
enum class TxMode { kRead, kWrite };

// Whether a statement's text is kept prepared for the next time it runs.
// Engines keep every text that has parameters; a text without them usually
// carries its values as literals and is seldom run twice, so PostgreSQL
// sends it as it stands unless it is marked kKept (a view's first page: the
// same text every time).
enum class Reuse { kWithParameters, kKept };

// What a connection's reads see, as a mark to compare with a later one: the
// same mark means that the reads see the same database. On SQLite that is
// the connection, the file's data version (which every commit changes, this
// connection's or another's, as the next read sees it) and this connection's
// count of rows written, and there is a mark only inside a read that has
// begun and has written nothing (a transaction, or a statement being
// stepped): it stands for that read's snapshot. PostgreSQL gives none (its
// reads are not told of other sessions' commits).
struct DataMark {
  uint64_t connection = 0;
  uint64_t version = 0;
  int64_t written = 0;
  friend bool operator==(const DataMark&, const DataMark&) = default;
};

// A connection to one database. Not shared between threads: each thread has its
// own (thread_connection()). Every failing call leaves its error in
// last_error(); nothing throws.
class Connection {
 public:
  virtual ~Connection() = default;

  virtual Engine engine() const = 0;

  // Null on failure. An engine may also find a fault of the text only at the
  // statement's first step. Engines keep prepared statements for reuse, so
  // preparing the same text again is cheap.
  virtual std::unique_ptr<Statement> prepare(std::string_view sql,
                                             Reuse reuse = Reuse::kWithParameters) = 0;
  // Runs one or more statements without parameters (schema scripts).
  virtual bool execute(std::string_view sql) = 0;

  // Starts statements of this connection, bound and not yet stepped, at
  // once: PostgreSQL is sent them all before the first answer is read (one
  // round trip for all, in libpq's pipeline mode); SQLite runs each at its
  // first step, as always. Their rows and errors are then read with step(),
  // each as if it had run alone; after a failed one, those sent after it fail too.
  virtual void run_together(const std::vector<Statement*>& statements) = 0;

  virtual bool begin(TxMode mode) = 0;
  // False when the database refuses it; the transaction is then over, undone,
  // on every engine.
  virtual bool commit() = 0;
  virtual bool rollback() = 0;
  virtual bool in_transaction() const = 0;

  // False once the connection is lost; the thread's connection is then opened
  // again on its next use.
  virtual bool usable() const = 0;

  virtual const Error& last_error() const = 0;

  // Where the engine can tell, the mark of what this connection's reads see
  // now (DataMark).
  virtual std::optional<DataMark> data_mark() const = 0;

  // Stops the statement this connection is running, from any thread (the
  // one thing another thread may call): its step() fails with kCancelled.
  // With no statement running it does nothing.
  virtual void interrupt() = 0;
};

// The engine a setting names: a PostgreSQL connection string ("postgresql://…",
// "postgres://…" or libpq's "key=value …" form) or else a SQLite file path.
Engine engine_of(std::string_view setting);

// Opens a new connection for `setting`. SQLite connections run in WAL mode
// with a busy timeout, and have YEAR() and an UPPER() that knows accented
// letters registered before any statement. PostgreSQL connections plan a
// prepared statement once, for any values (a page's statement is the same
// but for its bookmark), and never by merge joins (see pg_engine.cpp). Null
// on failure, with the reason in `error`.
std::unique_ptr<Connection> open(std::string_view setting, Error& error);

// Joins the transaction already open on the connection, or begins one that it
// rolls back unless commit() is called.
class Transaction {
 public:
  Transaction(Connection& connection, TxMode mode);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when BEGIN failed; the connection's last_error() says why.
  bool ok() const { return ok_; }
  // Commits a transaction this guard began; a joined one is left to its owner.
  bool commit();

 private:
  Connection& connection_;
  bool owner_ = false;
  bool ok_ = true;
  bool done_ = false;
};

}  // namespace sqldb
