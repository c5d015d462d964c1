#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/sql/engines.h"
#include "platform/sql/statement_count.h"

namespace sqldb::detail {

namespace {

// Long conditions cost SQLite about 400 bytes of stack per term: this depth
// keeps the deepest expression well inside a procedure thread's stack.
constexpr int kExpressionDepth = 250;
constexpr int kBusyTimeoutMs = 15000;
// Idle prepared statements kept per connection.
constexpr std::size_t kIdleStatements = 128;

ErrorKind kind_of(int extended) {
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return ErrorKind::kDuplicateKey;
    default:
      break;
  }
  switch (extended & 0xff) {
    case SQLITE_CONSTRAINT:
      return ErrorKind::kConstraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorKind::kBusy;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_READONLY:
    case SQLITE_FULL:
      return ErrorKind::kConnection;
    case SQLITE_INTERRUPT:
      return ErrorKind::kCancelled;
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
      return ErrorKind::kBadValue;
    default:
      return ErrorKind::kOther;
  }
}

// The native handle, shared by the connection and its statements so that a
// statement outliving its connection is finalized safely.
// Every SQLite connection of the process has a number of its own.
uint64_t NextConnectionNumber() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// Idle statements by their text. A statement in use holds its entry, text
// and all, and gives it back when done: taking and returning one copies
// and allocates nothing.
using IdleStatements =
    std::unordered_multimap<std::string, sqlite3_stmt*, TextHash, std::equal_to<>>;

struct Session {
  sqlite3* db = nullptr;
  bool open = false;
  uint64_t number = NextConnectionNumber();
  IdleStatements idle;
  Error last_error;

  ~Session() {
    for (auto& [sql, stmt] : idle) {
      sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
  }

  Error error_from(int rc) {
    Error error;
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    error.kind = kind_of(extended);
    if (error.kind == ErrorKind::kOther && (rc & 0xff) == SQLITE_ERROR) {
      error.kind = ErrorKind::kSyntax;
    }
    error.code = std::to_string(extended);
    error.text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return error;
  }
};

class SqliteStatement final : public Statement {
 public:
  // `entry` holds the statement's text and handle.
  SqliteStatement(std::shared_ptr<Session> session, IdleStatements::node_type entry)
      : session_(std::move(session)), entry_(std::move(entry)), stmt_(entry_.mapped()) {}

  ~SqliteStatement() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    if (session_->open && session_->idle.size() < kIdleStatements) {
      session_->idle.insert(std::move(entry_));
    } else {
      sqlite3_finalize(stmt_);
    }
  }

  void bind_null(int index) override { check_bind(sqlite3_bind_null(stmt_, index)); }
  void bind_int(int index, int64_t value) override {
    check_bind(sqlite3_bind_int64(stmt_, index, value));
  }
  void bind_double(int index, double value) override {
    check_bind(sqlite3_bind_double(stmt_, index, value));
  }
  void bind_text(int index, std::string_view value) override {
    bind_text_as(index, value, SQLITE_TRANSIENT);
  }
  void bind_lasting_text(int index, std::string_view value) override {
    bind_text_as(index, value, SQLITE_STATIC);
  }
  void clear_bindings() override {
    sqlite3_clear_bindings(stmt_);
    bad_text_ = false;
  }

  StepResult step() override {
    if (bad_text_) {
      fail({ErrorKind::kBadValue, "NUL", "un texto contiene el carácter NUL"});
      return StepResult::kError;
    }
    if (bind_error_) {
      session_->last_error = error_;
      return StepResult::kError;
    }
    if (!running_) {
      running_ = true;
      detail::count_statement();
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      return StepResult::kRow;
    }
    if (rc == SQLITE_DONE) {
      changes_ = sqlite3_changes64(session_->db);
      running_ = false;
      return StepResult::kDone;
    }
    fail(session_->error_from(rc));
    sqlite3_reset(stmt_);
    running_ = false;
    return StepResult::kError;
  }

  void reset() override {
    running_ = false;
    sqlite3_reset(stmt_);
    error_.clear();
  }

  int column_count() const override { return sqlite3_column_count(stmt_); }
  std::string_view column_name(int column) const override {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? name : "";
  }
  bool is_null(int column) const override {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
  }
  int64_t column_int(int column) const override { return sqlite3_column_int64(stmt_, column); }
  double column_double(int column) const override { return sqlite3_column_double(stmt_, column); }
  // A text and its length through the column's value: one look-up of the
  // column, where sqlite3_column_text and _bytes are two. The connection is
  // opened without its mutex (SQLITE_OPEN_NOMUTEX), so the value needs none.
  std::string_view column_text(int column) const override {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    const auto* text = sqlite3_value_text(value);
    if (!text) {
      return {};
    }
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_value_bytes(value))};
  }

  int64_t changes() const override { return changes_; }
  const Error& error() const override { return error_; }
  std::string_view sql() const override { return entry_.key(); }

 private:
  // SQLITE_TRANSIENT copies the text; SQLITE_STATIC reads it where it is.
  void bind_text_as(int index, std::string_view value, sqlite3_destructor_type kept) {
    if (value.find('\0') != std::string_view::npos) {
      bad_text_ = true;
      return;
    }
    check_bind(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), kept, SQLITE_UTF8));
  }
  void check_bind(int rc) {
    if (rc != SQLITE_OK && !bind_error_) {
      bind_error_ = true;
      error_ = session_->error_from(rc);
    }
  }
  void fail(Error error) {
    error_ = std::move(error);
    session_->last_error = error_;
  }

  std::shared_ptr<Session> session_;
  IdleStatements::node_type entry_;
  sqlite3_stmt* stmt_;
  Error error_;
  int64_t changes_ = 0;
  bool bad_text_ = false;
  bool bind_error_ = false;
  bool running_ = false;  // stepped since the last run began
};

bool only_separators(const char* from, const char* to) {
  for (; from && from < to; ++from) {
    if (*from != ';' && *from != ' ' && *from != '\n' && *from != '\t' && *from != '\r') {
      return false;
    }
  }
  return true;
}

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(std::shared_ptr<Session> session) : session_(std::move(session)) {}
  ~SqliteConnection() override { session_->open = false; }

  Engine engine() const override { return Engine::kSqlite; }

  void interrupt() override { sqlite3_interrupt(session_->db); }

  std::optional<DataMark> data_mark() const override {
    sqlite3* db = session_->db;
    // Only inside a read that has begun: its snapshot's data version is
    // then the file's as it was when the read began (outside one, a commit
    // of another connection is seen only at the next read); a connection
    // that has written holds uncommitted rows of its own.
    if (db == nullptr || sqlite3_txn_state(db, "main") != SQLITE_TXN_READ) {
      return std::nullopt;
    }
    unsigned version = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
      return std::nullopt;
    }
    return DataMark{session_->number, version, sqlite3_total_changes64(db)};
  }

  // Every text is kept: SQLite prepares in memory, without a round trip.
  std::unique_ptr<Statement> prepare(std::string_view sql, Reuse) override {
    session_->last_error.clear();
    if (auto it = session_->idle.find(sql); it != session_->idle.end()) {
      return std::make_unique<SqliteStatement>(session_, session_->idle.extract(it));
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(session_->db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc == SQLITE_OK && stmt && !only_separators(tail, sql.data() + sql.size())) {
      // As on PostgreSQL, one text is one statement: a list is refused.
      sqlite3_finalize(stmt);
      session_->last_error = {ErrorKind::kSyntax, "1", "el texto tiene más de una sentencia"};
      return nullptr;
    }
    if (rc != SQLITE_OK || !stmt) {
      if (rc == SQLITE_OK) {
        session_->last_error = {ErrorKind::kSyntax, "0", "la sentencia está vacía"};
      } else {
        session_->last_error = session_->error_from(rc);
      }
      sqlite3_finalize(stmt);
      return nullptr;
    }
    return std::make_unique<SqliteStatement>(
        session_, session_->idle.extract(session_->idle.emplace(std::string(sql), stmt)));
  }

  // In process, a statement costs no round trip: each runs at its first step.
  void run_together(const std::vector<Statement*>&) override {}

  bool execute(std::string_view sql) override {
    session_->last_error.clear();
    detail::count_statement();
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(session_->db, text.c_str(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
      session_->last_error = session_->error_from(rc);
      return false;
    }
    return true;
  }

  // BEGIN and COMMIT are kept prepared like any statement: a page of a
  // browse runs in a read transaction of its own.
  bool begin(TxMode mode) override {
    return run_kept(mode == TxMode::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  bool commit() override {
    if (run_kept("COMMIT")) {
      return true;
    }
    // A refused COMMIT (a deferred constraint, a busy database) leaves the
    // transaction open, and later statements would join it and never be
    // written. It is undone, as PostgreSQL does, keeping the refusal's error.
    if (in_transaction()) {
      const Error refused = session_->last_error;
      execute("ROLLBACK");
      session_->last_error = refused;
    }
    return false;
  }
  bool rollback() override {
    if (!in_transaction()) {
      return true;
    }
    return execute("ROLLBACK");
  }
  bool in_transaction() const override { return sqlite3_get_autocommit(session_->db) == 0; }
  bool usable() const override { return true; }
  const Error& last_error() const override { return session_->last_error; }

 private:
  bool run_kept(std::string_view sql) {
    auto statement = prepare(sql, Reuse::kKept);
    return statement && statement->step() != StepResult::kError;
  }

  std::shared_ptr<Session> session_;
};

// SQLite creates a database with the umask's permissions (0644 under the usual
// 022) and gives its WAL and shared-memory files the database's own. The file
// holds the clients' data and the users' password hashes, so a new one is made
// here first, its owner's only, whatever the umask. True when it was made.
bool create_private_database(const std::string& file) {
  if (file.empty() || file == ":memory:") {
    return false;
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // There already, or not possible here: SQLite's own open says which.
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  return true;
}

// The system's error number for opening `path` to write, as SQLite would;
// SQLite's own last one is that of its read-only retry. A file the probe
// makes is removed again.
int write_error(const std::filesystem::path& path) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(path, ec);
  errno = 0;
  std::FILE* probe = std::fopen(path.c_str(), "ab");
  const int error = probe == nullptr ? errno : 0;
  if (probe != nullptr) {
    std::fclose(probe);
    if (!existed) {
      std::filesystem::remove(path, ec);
    }
  }
  return error;
}

// Why the file `file` cannot be opened, in the user's words: SQLite's own
// ("unable to open database file") names no cause. `os_error` is the
// system's error number of the failed call (0: none).
std::string open_failure(const std::string& file, int os_error, std::string_view engine_text) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(file, ec);
  const std::filesystem::path folder = path.parent_path();
  const std::string named = " la base de datos " + path.string();
  if (!std::filesystem::is_directory(folder, ec)) {
    return "No existe la carpeta " + folder.string() + " de la base de datos";
  }
  if (os_error == 0 || os_error == ENOENT) {
    os_error = write_error(path);
  }
  switch (os_error) {
    case EACCES:
    case EPERM:
      return "Permiso denegado para abrir" + named + " (o su carpeta " + folder.string() + ")";
    case EROFS:
      return "No se puede escribir en" + named + ": está en un sistema de archivos de solo lectura";
    default:
      return "No se puede abrir" + named + ": " + std::string(engine_text);
  }
}

Error open_error(Session& session, int rc, const std::string& file) {
  Error error = session.error_from(rc);
  error.kind = ErrorKind::kConnection;
  error.text = open_failure(file, session.db ? sqlite3_system_errno(session.db) : 0, error.text);
  return error;
}

}  // namespace

std::unique_ptr<Connection> open_sqlite(std::string_view path, Error& error) {
  // SQLite's count of the memory it holds takes one lock for the whole
  // process at every allocation: connections on threads of their own would
  // take turns on it. Nothing reads the count. Only possible before SQLite's
  // first use in the process; later it is refused, and SQLite goes on
  // counting.
  static const int unused = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(unused);
  auto session = std::make_shared<Session>();
  const std::string file(path);
  const bool created = create_private_database(file);
  int rc =
      sqlite3_open_v2(file.c_str(), &session->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = open_error(*session, rc, file);
    if (created) {
      ::unlink(file.c_str());
    }
    return nullptr;
  }
  // SQLite falls back to reading only a file it may not write; the desk
  // writes from its first statement (the schema check), so say so here.
  if (sqlite3_db_readonly(session->db, "main") == 1) {
    error = {ErrorKind::kConnection, std::to_string(SQLITE_READONLY),
             open_failure(file, EACCES, "")};
    return nullptr;
  }
  sqlite3_extended_result_codes(session->db, 1);
  // Before any statement: an expression index on YEAR() makes every write
  // fail on a connection that lacks the function.
  rc = register_sqlite_functions(session->db);
  if (rc != SQLITE_OK) {
    error = session->error_from(rc);
    return nullptr;
  }
  sqlite3_limit(session->db, SQLITE_LIMIT_EXPR_DEPTH, kExpressionDepth);
  sqlite3_busy_timeout(session->db, kBusyTimeoutMs);
  session->open = true;
  auto connection = std::make_unique<SqliteConnection>(session);
  // WAL lets readers go on while one writer writes; NORMAL syncs at checkpoints.
  // Switching a new file to WAL needs it alone; SQLite refuses at once, without
  // its busy wait, when another connection is switching it too, so try again
  // for as long as a busy wait would last.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  while (!connection->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) {
    if (connection->last_error().kind != ErrorKind::kBusy ||
        std::chrono::steady_clock::now() > give_up) {
      // The journal beside the file could not be made (a folder it may not write).
      error = connection->last_error();
      error.kind = ErrorKind::kConnection;
      error.text = open_failure(file, sqlite3_system_errno(session->db), error.text);
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return connection;
}

}  // namespace sqldb::detail
