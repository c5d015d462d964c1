#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/data/change_log.h"
#include "platform/data/change_notice.h"
#include "platform/data/names.h"
#include "platform/sql/listener.h"
#include "platform/sql/thread_connection.h"
#include "platform/sql/writer.h"

namespace data {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often SQLite's watcher asks whether another connection committed: a
// change reaches the lists within this and a refill.
constexpr milliseconds kSqlitePoll{100};
// The longest a watcher waits at once, so it notices a new database setting.
constexpr milliseconds kLongestWait{500};
// Waits between attempts to reach a database that went away.
constexpr milliseconds kFirstRetry{250};
constexpr milliseconds kLastRetry{5000};
// Notices read from the change log in one statement, and the most held for
// one subscriber: beyond it they become one "anything may have changed".
constexpr int kLogPage = 500;
constexpr std::size_t kMostPending = 1000;
// How long subscribe_changes waits for a new watcher to be listening.
constexpr milliseconds kStartWait{3000};

ChangeNotice anything() {
  return ChangeNotice{};
}

// Where notices come from: SQLite's change log or PostgreSQL's channel.
class Source {
 public:
  virtual ~Source() = default;
  // Waits up to `timeout` (less when woken) and appends what came. False
  // when the database is lost.
  virtual bool next(milliseconds timeout, ChangeBatch& batch) = 0;
  // Ends a wait under way, from any thread.
  virtual void wake() = 0;
};

void add_payload(std::string_view payload, ChangeBatch& batch) {
  if (auto notice = detail::parse_notice(payload)) {
    batch.push_back(std::move(*notice));
  } else {
    // A notice this program cannot read may be of anything.
    batch.push_back(anything());
  }
}

class SqliteSource final : public Source {
 public:
  static std::unique_ptr<SqliteSource> open(const std::string& setting) {
    // Opening would make a missing file: the watcher only watches.
    std::error_code missing;
    if (!std::filesystem::exists(setting, missing)) {
      return nullptr;
    }
    sqldb::Error error;
    auto connection = sqldb::open(setting, error);
    if (!connection) {
      return nullptr;
    }
    auto source = std::unique_ptr<SqliteSource>(new SqliteSource(std::move(connection)));
    if (!source->read_version(source->data_version_) || !source->read_last(source->last_)) {
      return nullptr;
    }
    return source;
  }

  bool next(milliseconds timeout, ChangeBatch& batch) override {
    {
      std::unique_lock lock(mutex_);
      woken_.wait_for(lock, std::min(timeout, kSqlitePoll), [this] { return awake_; });
      awake_ = false;
    }
    int64_t version = 0;
    if (!read_version(version)) {
      return false;
    }
    if (version == data_version_) {
      return true;
    }
    data_version_ = version;
    return read_log(batch);
  }

  void wake() override {
    std::lock_guard lock(mutex_);
    awake_ = true;
    woken_.notify_all();
  }

 private:
  explicit SqliteSource(std::unique_ptr<sqldb::Connection> connection)
      : connection_(std::move(connection)) {}

  // Changes whenever another connection commits: one look at shared memory.
  bool read_version(int64_t& version) {
    auto statement = connection_->prepare("PRAGMA data_version");
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return false;
    }
    version = statement->column_int(0);
    return true;
  }

  bool read_last(int64_t& last) {
    auto statement = connection_->prepare("SELECT COALESCE(MAX(SEQ), 0) FROM " +
                                          std::string(detail::kChangeLog));
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return false;
    }
    last = statement->column_int(0);
    return true;
  }

  bool read_log(ChangeBatch& batch) {
    auto statement =
        connection_->prepare("SELECT SEQ, NOTICE FROM " + std::string(detail::kChangeLog) +
                             " WHERE SEQ > ? ORDER BY SEQ LIMIT " + std::to_string(kLogPage));
    if (!statement) {
      return false;
    }
    for (;;) {
      statement->reset();
      statement->bind_int(1, last_);
      int rows = 0;
      sqldb::StepResult step;
      while ((step = statement->step()) == sqldb::StepResult::kRow) {
        const int64_t seq = statement->column_int(0);
        // The log keeps its newest rows only: a row missing before this one
        // was dropped unread.
        if (rows == 0 && seq != last_ + 1) {
          batch.push_back(anything());
        }
        add_payload(statement->column_text(1), batch);
        last_ = seq;
        ++rows;
      }
      if (step == sqldb::StepResult::kError) {
        return false;
      }
      if (rows < kLogPage) {
        return true;
      }
    }
  }

  std::unique_ptr<sqldb::Connection> connection_;
  int64_t data_version_ = 0;
  int64_t last_ = 0;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool awake_ = false;
};

class PostgresSource final : public Source {
 public:
  static std::unique_ptr<PostgresSource> open(const std::string& setting) {
    sqldb::Error error;
    auto listener = sqldb::listen(setting, detail::kChangeChannel, error);
    if (!listener) {
      return nullptr;
    }
    return std::unique_ptr<PostgresSource>(new PostgresSource(std::move(listener)));
  }

  bool next(milliseconds timeout, ChangeBatch& batch) override {
    std::vector<std::string> payloads;
    const auto waited = listener_->wait(timeout, payloads);
    for (const std::string& payload : payloads) {
      add_payload(payload, batch);
    }
    return waited != sqldb::Listener::Wait::kLost;
  }

  void wake() override { listener_->wake(); }

 private:
  explicit PostgresSource(std::unique_ptr<sqldb::Listener> listener)
      : listener_(std::move(listener)) {}

  std::unique_ptr<sqldb::Listener> listener_;
};

std::unique_ptr<Source> open_source(const std::string& setting) {
  if (setting.empty()) {
    return nullptr;
  }
  if (sqldb::engine_of(setting) == sqldb::Engine::kPostgres) {
    return PostgresSource::open(setting);
  }
  return SqliteSource::open(setting);
}

struct Subscriber {
  std::vector<std::string> tables;  // upper case; empty: all
  ChangeHandler handler;
  milliseconds gap{0};
  // Held while the handler runs; ending the subscription takes it.
  std::mutex delivery;
  bool active = true;
  // The watcher thread's alone.
  ChangeBatch pending;
  Clock::time_point last_delivery{};

  bool wants(const ChangeNotice& notice) const {
    if (notice.kind == ChangeKind::kAnything || tables.empty()) {
      return true;
    }
    return std::any_of(tables.begin(), tables.end(), [&](const std::string& table) {
      return detail::iequal(table, notice.table);
    });
  }
};

// The process's one watcher: a thread with its own connection that turns
// the database's notices into batches for the subscribers.
class Watcher {
 public:
  std::uint64_t subscribe(std::vector<std::string> tables, ChangeHandler handler,
                          milliseconds gap) {
    auto subscriber = std::make_shared<Subscriber>();
    for (std::string& table : tables) {
      subscriber->tables.push_back(detail::upper_ascii(table));
    }
    subscriber->handler = std::move(handler);
    subscriber->gap = gap;
    std::lock_guard life(lifecycle_);
    std::uint64_t id = 0;
    {
      std::lock_guard lock(mutex_);
      id = ++next_id_;
      subscribers_.emplace(id, std::move(subscriber));
    }
    if (!thread_.joinable()) {
      start();
    }
    return id;
  }

  void unsubscribe(std::uint64_t id) {
    std::lock_guard life(lifecycle_);
    std::shared_ptr<Subscriber> subscriber;
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      auto found = subscribers_.find(id);
      if (found == subscribers_.end()) {
        return;
      }
      subscriber = std::move(found->second);
      subscribers_.erase(found);
      last = subscribers_.empty();
    }
    {
      std::lock_guard delivering(subscriber->delivery);
      subscriber->active = false;
    }
    if (last) {
      stop();
    }
  }

 private:
  void start() {
    {
      std::lock_guard lock(mutex_);
      stop_ = false;
      ready_ = false;
    }
    thread_ = std::thread([this] { run(); });
    // Writes committed after subscribe_changes returns must be seen: wait
    // until the source took its starting point (or failed: then its first
    // success says anything may have changed).
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kStartWait, [this] { return ready_; });
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      if (source_ != nullptr) {
        source_->wake();
      }
      changed_.notify_all();
    }
    thread_.join();
  }

  bool stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }

  void set_source(Source* source) {
    std::lock_guard lock(mutex_);
    source_ = source;
    ready_ = true;
    changed_.notify_all();
  }

  // Sleeps, waking early when stopped.
  void pause(milliseconds time) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, time, [this] { return stop_; });
  }

  void run() {
    std::string setting;
    std::unique_ptr<Source> source;
    bool missed = false;  // notices may have been lost since the last source
    milliseconds retry = kFirstRetry;
    while (!stopping()) {
      ChangeBatch batch;
      if (const std::string now = sqldb::database(); now != setting || !source) {
        if (source) {
          set_source(nullptr);
          source.reset();
          missed = true;
        }
        setting = now;
        source = open_source(setting);
        set_source(source.get());
        if (!source) {
          missed = true;
          pause(retry);
          retry = std::min(retry * 2, kLastRetry);
          continue;
        }
        retry = kFirstRetry;
        if (missed) {
          batch.push_back(anything());
          missed = false;
        }
      }
      if (!source->next(wait_time(), batch)) {
        set_source(nullptr);
        source.reset();
        missed = true;
      }
      deliver(batch);
    }
    set_source(nullptr);
  }

  std::vector<std::shared_ptr<Subscriber>> snapshot() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Subscriber>> out;
    for (auto& [id, subscriber] : subscribers_) {
      out.push_back(subscriber);
    }
    return out;
  }

  // Until the next subscriber's held notices are due.
  milliseconds wait_time() {
    milliseconds wait = kLongestWait;
    const auto now = Clock::now();
    for (const auto& subscriber : snapshot()) {
      if (!subscriber->pending.empty()) {
        const auto due = subscriber->last_delivery + subscriber->gap;
        wait = std::min(
            wait, std::max(milliseconds{0}, std::chrono::duration_cast<milliseconds>(due - now)));
      }
    }
    return wait;
  }

  void deliver(const ChangeBatch& batch) {
    const auto now = Clock::now();
    for (const auto& subscriber : snapshot()) {
      for (const ChangeNotice& notice : batch) {
        if (subscriber->wants(notice)) {
          subscriber->pending.push_back(notice);
        }
      }
      if (subscriber->pending.size() > kMostPending) {
        subscriber->pending.assign(1, anything());
      }
      if (subscriber->pending.empty() || now - subscriber->last_delivery < subscriber->gap) {
        continue;
      }
      ChangeBatch due;
      due.swap(subscriber->pending);
      subscriber->last_delivery = now;
      std::lock_guard delivering(subscriber->delivery);
      if (subscriber->active) {
        subscriber->handler(due);
      }
    }
  }

  std::mutex lifecycle_;  // start and stop take turns with (un)subscribing
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::uint64_t, std::shared_ptr<Subscriber>> subscribers_;
  std::uint64_t next_id_ = 0;
  std::thread thread_;
  Source* source_ = nullptr;
  bool stop_ = false;
  bool ready_ = false;
};

Watcher& watcher() {
  static Watcher* instance = new Watcher;  // lives to the process's end
  return *instance;
}

}  // namespace

const std::string& program_id() {
  return sqldb::program_id();
}

void set_writer_user(std::string_view user) {
  sqldb::set_writer_user(user);
}

std::string writer_user() {
  return sqldb::writer_user();
}

ChangeSubscription& ChangeSubscription::operator=(ChangeSubscription&& other) noexcept {
  if (this != &other) {
    reset();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void ChangeSubscription::reset() {
  if (id_ != 0) {
    watcher().unsubscribe(id_);
    id_ = 0;
  }
}

ChangeSubscription subscribe_changes(std::vector<std::string> tables, ChangeHandler handler,
                                     milliseconds gap) {
  return ChangeSubscription(watcher().subscribe(std::move(tables), std::move(handler), gap));
}

}  // namespace data
