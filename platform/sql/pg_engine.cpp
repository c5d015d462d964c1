#include <libpq-fe.h>

#include <charconv>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sql/engines.h"
#include "platform/sql/statement_count.h"

namespace sqldb::detail {

namespace {

// Prepared statements kept per connection; the least recently used idle one
// is released beyond this.
constexpr std::size_t kPreparedStatements = 256;

ErrorKind kind_of(std::string_view state) {
  if (state == "23505") {
    return ErrorKind::kDuplicateKey;
  }
  if (state.starts_with("23")) {
    return ErrorKind::kConstraint;
  }
  if (state.starts_with("08") || state.starts_with("57P")) {
    return ErrorKind::kConnection;
  }
  if (state.starts_with("42")) {
    return ErrorKind::kSyntax;
  }
  if (state.starts_with("22")) {
    return ErrorKind::kBadValue;
  }
  if (state == "57014") {
    return ErrorKind::kCancelled;
  }
  if (state == "40001" || state == "40P01" || state == "55P03") {
    return ErrorKind::kBusy;
  }
  return ErrorKind::kOther;
}

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct Prepared {
  std::string name;
  int parameters = 0;
  int users = 0;
  std::list<std::string>::iterator recent;
};

// The native connection, shared by the connection object and its statements.
struct Session {
  PGconn* conn = nullptr;
  // What another thread uses to stop the running statement.
  PGcancel* cancel = nullptr;
  bool open = false;
  std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> prepared;
  std::list<std::string> recent;  // most recently used first
  int next_name = 0;
  Error last_error;

  ~Session() {
    PQfreeCancel(cancel);
    PQfinish(conn);
  }

  bool lost() const { return PQstatus(conn) == CONNECTION_BAD; }

  Error error_from(const PGresult* result) {
    Error error;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    error.code = state ? state : "";
    error.kind = kind_of(error.code);
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (primary) {
      error.text = primary;
      if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) {
        error.text += " (";
        error.text += detail;
        error.text += ")";
      }
    } else {
      error.text = PQerrorMessage(conn);
      while (!error.text.empty() && (error.text.back() == '\n' || error.text.back() == ' ')) {
        error.text.pop_back();
      }
    }
    if (lost()) {
      error.kind = ErrorKind::kConnection;
      if (error.code.empty()) {
        error.code = "08006";
      }
    }
    return error;
  }

  bool run(const char* sql) {
    detail::count_statement();
    Result result(PQexec(conn, sql));
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      last_error = error_from(result.get());
      return false;
    }
    return true;
  }

  // Releases idle prepared statements beyond the limit, oldest first. The
  // newest, at the front, is the one being prepared now: it is never released,
  // even when every other one is in use.
  void trim() {
    auto it = recent.end();
    while (prepared.size() > kPreparedStatements && std::prev(it) != recent.begin()) {
      --it;
      auto found = prepared.find(*it);
      if (found->second.users > 0) {
        continue;
      }
      const std::string deallocate = "DEALLOCATE " + found->second.name;
      Result(PQexec(conn, deallocate.c_str()));
      prepared.erase(found);
      it = recent.erase(it);
    }
  }
};

class PgStatement final : public Statement {
 public:
  PgStatement(std::shared_ptr<Session> session, std::string sql, Prepared* prepared)
      : session_(std::move(session)),
        sql_(std::move(sql)),
        prepared_(prepared),
        values_(prepared ? static_cast<std::size_t>(prepared->parameters) : 0) {
    if (prepared_) {
      ++prepared_->users;
    }
  }
  ~PgStatement() override {
    if (prepared_) {
      --prepared_->users;
    }
  }

  void bind_null(int index) override { set(index, std::nullopt); }
  void bind_int(int index, int64_t value) override { set(index, std::to_string(value)); }
  void bind_double(int index, double value) override {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    set(index, std::string(buffer, end));
  }
  void bind_text(int index, std::string_view value) override {
    if (value.find('\0') != std::string_view::npos) {
      bad_text_ = true;
      return;
    }
    set(index, std::string(value));
  }
  void clear_bindings() override {
    for (auto& value : values_) {
      value.reset();
    }
    bad_text_ = false;
  }

  StepResult step() override {
    if (failed_) {
      failed_ = false;
      return StepResult::kError;
    }
    if (!result_) {
      if (!run()) {
        return StepResult::kError;
      }
      row_ = -1;
    }
    if (++row_ < PQntuples(result_.get())) {
      return StepResult::kRow;
    }
    return StepResult::kDone;
  }

  void reset() override {
    result_.reset();
    failed_ = false;
    row_ = -1;
    changes_ = 0;
    error_.clear();
  }

  int column_count() const override { return result_ ? PQnfields(result_.get()) : 0; }
  std::string_view column_name(int column) const override {
    const char* name = PQfname(result_.get(), column);
    return name ? name : "";
  }
  bool is_null(int column) const override { return PQgetisnull(result_.get(), row_, column); }
  int64_t column_int(int column) const override {
    const auto text = column_text(column);
    int64_t value = 0;
    if (text == "t") {
      return 1;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
  double column_double(int column) const override {
    const auto text = column_text(column);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }
  std::string_view column_text(int column) const override {
    if (!result_ || row_ < 0 || row_ >= PQntuples(result_.get())) {
      return {};
    }
    return {PQgetvalue(result_.get(), row_, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
  }

  int64_t changes() const override { return changes_; }
  const Error& error() const override { return error_; }
  std::string_view sql() const override { return sql_; }

  // Sent in a pipeline: the statement's answer, or null when the pipeline
  // broke before it came. step() then reads it.
  void take_sent(PGresult* result) {
    row_ = -1;
    if (result == nullptr) {
      fail(session_->error_from(nullptr));
      failed_ = true;
      return;
    }
    if (PQresultStatus(result) == PGRES_PIPELINE_ABORTED) {
      PQclear(result);
      fail({ErrorKind::kOther, "", "no se ejecutó: falló una sentencia enviada antes con ella"});
      failed_ = true;
      return;
    }
    failed_ = !take(Result(result));
  }
  // Sends the statement in pipeline mode; its answer comes to take_sent().
  // False, with the error kept, when it could not be sent.
  bool send() {
    if (!bindings_ok()) {
      failed_ = true;
      return false;
    }
    detail::count_statement();
    const std::vector<const char*> values = parameter_values();
    const int sent = prepared_ ? PQsendQueryPrepared(session_->conn, prepared_->name.c_str(),
                                                     static_cast<int>(values.size()), values.data(),
                                                     nullptr, nullptr, 0)
                               : PQsendQueryParams(session_->conn, sql_.c_str(), 0, nullptr,
                                                   nullptr, nullptr, nullptr, 0);
    if (sent != 1) {
      fail(session_->error_from(nullptr));
      failed_ = true;
      return false;
    }
    return true;
  }

 private:
  void set(int index, std::optional<std::string> value) {
    if (index < 1 || static_cast<std::size_t>(index) > values_.size()) {
      range_error_ = true;
      return;
    }
    values_[static_cast<std::size_t>(index) - 1] = std::move(value);
  }

  bool fail(Error error) {
    error_ = std::move(error);
    session_->last_error = error_;
    return false;
  }

  // False, with the error kept, when a bound value cannot be sent.
  bool bindings_ok() {
    if (bad_text_) {
      return fail({ErrorKind::kBadValue, "NUL", "un texto contiene el carácter NUL"});
    }
    if (range_error_) {
      return fail({ErrorKind::kBadValue, "RANGE", "parámetro fuera de rango"});
    }
    return true;
  }

  std::vector<const char*> parameter_values() const {
    std::vector<const char*> values;
    values.reserve(values_.size());
    for (const auto& value : values_) {
      values.push_back(value ? value->c_str() : nullptr);
    }
    return values;
  }

  bool run() {
    if (!bindings_ok()) {
      return false;
    }
    detail::count_statement();
    const std::vector<const char*> values = parameter_values();
    // The extended protocol runs one statement only, never a list.
    return take(Result(prepared_ ? PQexecPrepared(session_->conn, prepared_->name.c_str(),
                                                  static_cast<int>(values.size()), values.data(),
                                                  nullptr, nullptr, 0)
                                 : PQexecParams(session_->conn, sql_.c_str(), 0, nullptr, nullptr,
                                                nullptr, nullptr, 0)));
  }

  // The answer of a run; false, with the error kept, when it failed.
  bool take(Result result) {
    result_ = std::move(result);
    const auto status = PQresultStatus(result_.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      fail(session_->error_from(result_.get()));
      result_.reset();
      return false;
    }
    const char* touched = PQcmdTuples(result_.get());
    changes_ = 0;
    std::from_chars(touched, touched + std::char_traits<char>::length(touched), changes_);
    return true;
  }

  std::shared_ptr<Session> session_;
  std::string sql_;
  Prepared* prepared_;
  std::vector<std::optional<std::string>> values_;
  Result result_;
  int row_ = -1;
  int64_t changes_ = 0;
  Error error_;
  bool bad_text_ = false;
  bool range_error_ = false;
  bool failed_ = false;  // its pipelined run failed; step() says so once
};

class PgConnection final : public Connection {
 public:
  explicit PgConnection(std::shared_ptr<Session> session) : session_(std::move(session)) {}

  Engine engine() const override { return Engine::kPostgres; }

  // Other sessions' commits are not announced to this one's reads.
  std::optional<DataMark> data_mark() const override { return std::nullopt; }

  void interrupt() override {
    char reason[256];
    // A cancel that cannot be sent leaves the statement to finish by itself.
    (void)PQcancel(session_->cancel, reason, sizeof reason);
  }

  std::unique_ptr<Statement> prepare(std::string_view sql, Reuse reuse) override {
    session_->last_error.clear();
    int parameters = 0;
    std::string numbered = numbered_parameters(sql, parameters);
    if (parameters == 0 && reuse != Reuse::kKept) {
      return std::make_unique<PgStatement>(session_, std::move(numbered), nullptr);
    }
    auto found = session_->prepared.find(sql);
    if (found == session_->prepared.end()) {
      const std::string name = "zs" + std::to_string(++session_->next_name);
      detail::count_statement();
      Result result(PQprepare(session_->conn, name.c_str(), numbered.c_str(), parameters, nullptr));
      if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        session_->last_error = session_->error_from(result.get());
        return nullptr;
      }
      session_->recent.emplace_front(sql);
      found =
          session_->prepared
              .emplace(std::string(sql), Prepared{name, parameters, 0, session_->recent.begin()})
              .first;
      session_->trim();
      found = session_->prepared.find(sql);
    } else {
      session_->recent.splice(session_->recent.begin(), session_->recent, found->second.recent);
    }
    return std::make_unique<PgStatement>(session_, std::move(numbered), &found->second);
  }

  bool execute(std::string_view sql) override {
    session_->last_error.clear();
    return session_->run(std::string(sql).c_str());
  }

  void run_together(const std::vector<Statement*>& statements) override {
    PGconn* conn = session_->conn;
    if (statements.size() < 2 || PQenterPipelineMode(conn) != 1) {
      return;  // each runs at its first step
    }
    std::vector<PgStatement*> sent;
    for (Statement* statement : statements) {
      auto* one = static_cast<PgStatement*>(statement);
      if (one->send()) {
        sent.push_back(one);
      } else if (session_->lost()) {
        break;  // the rest run at their first step, and say why they cannot
      }
    }
    PQpipelineSync(conn);
    // Each statement's answer, then a null that ends it; after the last,
    // the sync's own result.
    for (std::size_t i = 0; i < sent.size(); ++i) {
      PGresult* answer = PQgetResult(conn);
      sent[i]->take_sent(answer);
      if (answer == nullptr) {
        for (std::size_t rest = i + 1; rest < sent.size(); ++rest) {
          sent[rest]->take_sent(nullptr);
        }
        break;
      }
      Result(PQgetResult(conn));
    }
    while (PGresult* left = PQgetResult(conn)) {
      const bool synced = PQresultStatus(left) == PGRES_PIPELINE_SYNC;
      PQclear(left);
      if (synced) {
        break;
      }
    }
    PQexitPipelineMode(conn);
  }

  bool begin(TxMode) override { return execute("BEGIN"); }
  bool commit() override { return execute("COMMIT"); }
  bool rollback() override {
    if (!in_transaction()) {
      return true;
    }
    return execute("ROLLBACK");
  }
  bool in_transaction() const override {
    const auto status = PQtransactionStatus(session_->conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
  }
  bool usable() const override { return !session_->lost(); }
  const Error& last_error() const override { return session_->last_error; }

 private:
  std::shared_ptr<Session> session_;
};

// Where a failed connection was going, as "host:port" (a socket folder
// stands for the host); never the password.
std::string server_of(PGconn& conn) {
  const char* host = PQhost(&conn);
  const char* port = PQport(&conn);
  std::string where = host != nullptr && *host != '\0' ? host : "localhost";
  return where + ":" + (port != nullptr && *port != '\0' ? port : "5432");
}

// libpq's first line, which names the server's reason ("FATAL: …").
std::string first_line(const char* text) {
  std::string line = text == nullptr ? "" : text;
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  return line;
}

// Why a connection could not be made, in the user's words: whether the server
// answers at all tells an unreachable server from one that refused us.
std::string connect_failure(const std::string& conninfo, PGconn& conn) {
  const std::string server = server_of(conn);
  // The same server asked once more, within a few seconds whatever the
  // setting's own timeout: the keywords after dbname override its text.
  const char* keywords[] = {"dbname", "connect_timeout", nullptr};
  const char* values[] = {conninfo.c_str(), "3", nullptr};
  switch (PQpingParams(keywords, values, 1)) {
    case PQPING_NO_RESPONSE:
      return "El servidor PostgreSQL no responde en " + server;
    case PQPING_REJECT:
      return "El servidor PostgreSQL de " + server + " no acepta conexiones ahora";
    case PQPING_NO_ATTEMPT:
      // libpq's words quote the faulty part of the text, which may be a password.
      return "La cadena de conexión de PostgreSQL no es válida";
    case PQPING_OK:
      break;
  }
  return "El servidor PostgreSQL de " + server +
         " rechazó la conexión: " + first_line(PQerrorMessage(&conn));
}

}  // namespace

std::unique_ptr<Connection> open_postgres(std::string_view conninfo, Error& error) {
  auto session = std::make_shared<Session>();
  session->conn = PQconnectdb(std::string(conninfo).c_str());
  if (!session->conn || PQstatus(session->conn) != CONNECTION_OK) {
    error.kind = ErrorKind::kConnection;
    error.code = "08001";
    error.text =
        session->conn ? connect_failure(std::string(conninfo), *session->conn) : "sin memoria";
    return nullptr;
  }
  // Dates travel as ISO texts, as the SQLite engine keeps them. SQL literals
  // double quotes and leave backslashes alone, which is safe only with standard
  // strings: a database or role may have turned them off.
  // A prepared statement is planned once, for any values: planning a page
  // costs three times its execution, and the planner's custom plans for a
  // bookmark's values are the generic plan anyway. Merge joins are left out:
  // the desk's statements read a page or a few rows, and a merge join over
  // an index cannot start at the page: where the planner expects most rows
  // to pass a NOT EXISTS over the responses (a desk of a few thousand
  // requests), a locator jump would read the responses' index from its
  // start (1.3 ms instead of 0.16 ms at ten thousand requests). A generic
  // plan keeps the settings it was planned under, so they hold for the
  // whole connection.
  if (!session->run("SET client_encoding TO 'UTF8'; SET DateStyle TO 'ISO, YMD'; "
                    "SET client_min_messages TO warning; SET standard_conforming_strings TO on; "
                    "SET plan_cache_mode TO force_generic_plan; SET enable_mergejoin TO off")) {
    error = session->last_error;
    return nullptr;
  }
  session->open = true;
  session->cancel = PQgetCancel(session->conn);
  return std::make_unique<PgConnection>(session);
}

}  // namespace sqldb::detail
