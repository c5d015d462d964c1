#include "bench/bench_databases.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/schema.h"
#include "tools/bulk_load.h"
#include "tools/progress_bar.h"

namespace bench {
namespace {

constexpr int64_t kCurrentYear = 10'000;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string{} : std::string{value};
}

int64_t CountRequests(sqldb::Connection& connection) {
  auto statement = connection.prepare("SELECT COUNT(*) FROM RSO");
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    return -1;
  }
  return statement->column_int(0);
}

// The server's connection string with the set's own schema first on the path.
std::string WithSchema(const std::string& server, const std::string& schema) {
  if (server.find("://") != std::string::npos) {
    const char joint = server.find('?') == std::string::npos ? '?' : '&';
    return server + joint + "options=-csearch_path%3D" + schema;
  }
  return server + " options='-csearch_path=" + schema + "'";
}

std::optional<std::string> Target(sqldb::Engine engine, int64_t requests) {
  const std::string name = "zorva_bench_" + std::to_string(requests);
  if (engine == sqldb::Engine::kSqlite) {
    std::filesystem::path folder = Environment("ZORVA_BENCH_DIR");
    if (folder.empty()) {
      folder = std::filesystem::current_path() / "bench-data";
    }
    std::filesystem::create_directories(folder);
    return (folder / (name + ".db")).string();
  }
  std::string server = Environment("ZORVA_BENCH_PG");
  if (server.empty()) {
    server = Environment("ZORVA_TEST_PG");
  }
  if (server.empty()) {
    return std::nullopt;
  }
  sqldb::Error error;
  auto connection = sqldb::open(server, error);
  if (!connection || !connection->execute("CREATE SCHEMA IF NOT EXISTS " + name)) {
    std::fprintf(stderr, "bench: PostgreSQL not usable: %s\n",
                 connection ? connection->last_error().text.c_str() : error.text.c_str());
    return std::nullopt;
  }
  return WithSchema(server, name);
}

}  // namespace

std::optional<std::string> PreparedDatabase(sqldb::Engine engine, int64_t requests) {
  std::optional<std::string> target = Target(engine, requests);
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
  for (std::string item; std::getline(stream, item, ',');) {
    sizes.push_back(std::stoll(item));
  }
  return sizes;
}

}  // namespace bench
