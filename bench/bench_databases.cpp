/*
 * Turns an engine and a request count into a database filled for measuring, and walks a callback
 * over every usable pair. ForEachPreparedSet asks Sizes for the counts and PreparedDatabase for
 * each place; the latter gets the place from Target, makes it the current database, ensures the
 * schema and loads rows only into an empty RSO table. When the callback runs, its set is still the
 * current database.
 */
#include "bench/bench_databases.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "bench/bench_targets.h"
#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/schema.h"
#include "tools/bulk_load.h"
#include "tools/progress_bar.h"

namespace bench {
namespace {

constexpr int64_t kCurrentYear = 10'000;

// Gives -1 when the count cannot be read. That matches neither an empty table nor a valid size, so
// PreparedDatabase stops instead of loading over unknown contents.
int64_t CountRequests(sqldb::Connection& connection) {
  auto statement = connection.prepare("SELECT COUNT(*) FROM RSO");
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    return -1;
  }
  return statement->column_int(0);
}

}  // namespace

std::optional<std::string> PreparedDatabase(sqldb::Engine engine, int64_t requests) {
  std::optional<std::string> target = Target(engine, "zorva_bench_" + std::to_string(requests));
  if (!target) {
    return std::nullopt;
  }
  sqldb::set_database(*target);
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  std::string message;
  if (connection == nullptr) {
    std::fprintf(stderr, "bench: %s\n", error.text.c_str());
    return std::nullopt;
  }
  if (!kd70::EnsureSchema(*connection, rt::today().year(), message)) {
    std::fprintf(stderr, "bench: %s\n", message.c_str());
    return std::nullopt;
  }
  const int64_t present = CountRequests(*connection);
  if (present == requests) {
    return target;
  }
  if (present != 0) {
    std::fprintf(stderr, "bench: %s holds %lld requests, not %lld; empty it first\n",
                 target->c_str(), static_cast<long long>(present),
                 static_cast<long long>(requests));
    return std::nullopt;
  }
  admin::BulkPlan plan;
  // 1,000,000 requests split into 10,000 current and 990,000 old ones; 5,000 are all current,
  // leaving 0 old.
  plan.current_requests = std::min(requests, kCurrentYear);
  plan.old_requests = requests - plan.current_requests;
  admin::ProgressBar bar{stderr};
  const bool ok = admin::LoadBulk(
      *connection, plan,
      [&bar](std::string_view stage, int64_t done, int64_t total) {
        bar.Update(stage, done, total);
      },
      message);
  bar.Finish();
  if (!ok) {
    std::fprintf(stderr, "bench: loading failed: %s\n", message.c_str());
    return std::nullopt;
  }
  return target;
}

std::vector<int64_t> Sizes() {
  std::string text = Environment("ZORVA_BENCH_SIZES");
  if (text.empty()) {
    text = "10000,1000000";
  }
  std::vector<int64_t> sizes;
  std::stringstream stream{text};
  // Items are split at commas only, and std::stoll throws on one that does not start with a
  // number.
  for (std::string item; std::getline(stream, item, ',');) {
    sizes.push_back(std::stoll(item));
  }
  return sizes;
}

void ForEachPreparedSet(const std::function<void(const PreparedSet&)>& each) {
  const std::pair<sqldb::Engine, const char*> engines[] = {{sqldb::Engine::kSqlite, "sqlite"},
                                                           {sqldb::Engine::kPostgres, "postgres"}};
  for (const auto& [engine, name] : engines) {
    // A pair that cannot be prepared is passed over, and the rest still run.
    for (int64_t size : Sizes()) {
      if (std::optional<std::string> target = PreparedDatabase(engine, size)) {
        each({engine, size, std::move(*target),
              std::string{"/"} + name + "/" + std::to_string(size)});
      }
    }
  }
}

}  // namespace bench
