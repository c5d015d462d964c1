/*
 * Finds where a benchmark's data set lives and returns it as the string that sqldb opens. SQLite
 * sets become files in a folder made on demand; PostgreSQL sets become schemas on one server,
 * chosen by a search path added to the server's connection string.
 */
#include "bench/bench_targets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace bench {
namespace {

// The server's connection string with the set's own schema first on the path.
std::string WithSchema(const std::string& server, const std::string& schema) {
  if (server.find("://") != std::string::npos) {
    const char joint = server.find('?') == std::string::npos ? '?' : '&';
    return server + joint + "options=-csearch_path%3D" + schema;
  }
  return server + " options='-csearch_path=" + schema + "'";
}

}  // namespace

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string{} : std::string{value};
}

std::optional<std::string> Target(sqldb::Engine engine, const std::string& name) {
  if (engine == sqldb::Engine::kSqlite) {
    std::filesystem::path folder = Environment("ZORVA_BENCH_DIR");
    if (folder.empty()) {
      folder = std::filesystem::current_path() / "bench-data";
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "bench: the folder %s for the SQLite sets cannot be made: %s\n",
                   folder.c_str(), error.message().c_str());
      return std::nullopt;
    }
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
  // The name goes unquoted into the SQL and the connection string, so it must be a plain
  // identifier such as zorva_bench_10000.
  if (!connection || !connection->execute("CREATE SCHEMA IF NOT EXISTS " + name)) {
    std::fprintf(stderr, "bench: PostgreSQL not usable: %s\n",
                 connection ? connection->last_error().text.c_str() : error.text.c_str());
    return std::nullopt;
  }
  return WithSchema(server, name);
}

}  // namespace bench
