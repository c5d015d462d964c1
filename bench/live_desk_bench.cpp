// The live desk measured with the real programs: zorva-drive sessions on the
// demo desk keep request browses open while this program, another program
// on the same database, writes their requests.
//
//   idle     one session with 10 request browses open (20 lists), nothing
//            changing: its CPU over 10 s, as a share of one core
//   latency  the same session: 20 changes of the first listed request, each
//            timed from its commit until the session saw its list show it
//   desk     (PostgreSQL) 50 sessions with a browse open each while this
//            program saves 20 requests a second for 20 s, then 100 a
//            second: the server's and the sessions' CPU, and how long after
//            the last save every list showed it
//
// zorva_live_bench [sqlite|postgres]...  (default: both; PostgreSQL from
// ZORVA_BENCH_PG or ZORVA_TEST_PG, its server's processes from ZORVA_PG_DIR)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sql/connection.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

constexpr int kIdleWindows = 10;
constexpr int kChanges = 20;
constexpr int kSessions = 50;
constexpr int kSavesPerSecond = 20;
// Five times as fast: the lists' refills, at most one per list per gap,
// keep the server's load from growing with it.
constexpr int kFasterSaves = 100;
constexpr int kSavingSeconds = 20;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Clock ticks of CPU a process (or one of its threads: "PID/task/TID") has
// used.
long long CpuTicks(const std::string& which) {
  std::ifstream stat("/proc/" + which + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) {
    return 0;
  }
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) {
      utime = std::stoll(field);
    } else if (i == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

long long CpuTicks(pid_t pid) {
  return CpuTicks(std::to_string(pid));
}

// The ticks of a zorva-drive session's threads but its main one, which runs
// the script and looks at the windows again and again while it waits: what
// the windows, their lists and the change watcher cost.
long long WindowTicks(pid_t pid) {
  long long ticks = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    const std::string tid = task.path().filename().string();
    if (tid != std::to_string(pid)) {
      ticks += CpuTicks(std::to_string(pid) + "/task/" + tid);
    }
  }
  return ticks;
}

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) {
    return 0;
  }
  std::istringstream fields(text.substr(close + 2));
  std::string state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

// The PostgreSQL server's processes: its postmaster and its children.
long long ServerTicks() {
  const std::string folder = Env("ZORVA_PG_DIR");
  if (folder.empty()) {
    return -1;
  }
  std::ifstream pid_file(folder + "/data/postmaster.pid");
  pid_t postmaster = 0;
  if (!(pid_file >> postmaster)) {
    return -1;
  }
  long long ticks = CpuTicks(postmaster);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (!std::all_of(name.begin(), name.end(), ::isdigit)) {
      continue;
    }
    const pid_t pid = std::stoi(name);
    if (ParentOf(pid) == postmaster) {
      ticks += CpuTicks(pid);
    }
  }
  return ticks;
}

double CoreShare(long long ticks, Clock::duration over) {
  const double seconds = std::chrono::duration<double>(over).count();
  return 100.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
}

double LoadAverage() {
  std::ifstream load("/proc/loadavg");
  double one = 0;
  load >> one;
  return one;
}

// Starts a program with its output in `log`; -1 when it cannot start.
pid_t Spawn(std::vector<std::string> words, const fs::path& log) {
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// One zorva-drive session running a script.
class Session {
 public:
  Session(const std::string& database, const fs::path& folder, const std::string& script,
          const std::string& timeout_ms) {
    const fs::path file = folder / "session.zd";
    std::ofstream{file} << script;
    pid_ = Spawn({ZORVA_BENCH_DRIVE, "--db", database, "--module", ZORVA_BENCH_MODULE, "--settings",
                  (folder / "zorva.ini").string(), "--timeout", timeout_ms, file.string()},
                 folder / "session.log");
  }
  ~Session() { Wait(); }

  pid_t pid() const { return pid_; }
  int Wait() {
    int status = -1;
    if (pid_ > 0) {
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// Waits until `file` exists; the time it was seen, or nothing after `timeout`.
std::optional<Clock::time_point> Appears(const fs::path& file, milliseconds timeout) {
  const auto give_up = Clock::now() + timeout;
  while (Clock::now() < give_up) {
    if (fs::exists(file)) {
      return Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return std::nullopt;
}

std::string Prelude() {
  return "signin soporte\nclock 2026-12-26 09:00:00\n";
}

// The demo desk's first listed request.
constexpr int kFirstListed = 4;

// Request `number` is saved with `text` as its description.
bool Change(sqldb::Connection& connection, const std::string& text, int number = kFirstListed) {
  auto statement = connection.prepare(
      "UPDATE RSO SET DESCRIPCION = ?, ZORVA_VERSION = ZORVA_VERSION + 1 WHERE CODACCIDENTE = ?");
  if (!statement) {
    return false;
  }
  statement->bind_text(1, text);
  statement->bind_int(2, number);
  return statement->step() == sqldb::StepResult::kDone;
}

// The desk's request numbers but the first listed one.
std::vector<int> OtherRequests(sqldb::Connection& connection) {
  std::vector<int> numbers;
  auto statement = connection.prepare("SELECT CODACCIDENTE FROM RSO ORDER BY CODACCIDENTE");
  while (statement && statement->step() == sqldb::StepResult::kRow) {
    if (statement->column_int(0) != kFirstListed) {
      numbers.push_back(static_cast<int>(statement->column_int(0)));
    }
  }
  return numbers;
}

struct Database {
  std::string name;
  std::string setting;
};

bool MakeDemo(const Database& database, const fs::path& folder) {
  const pid_t admin =
      Spawn({ZORVA_BENCH_ADMIN, "--db", database.setting, "demo"}, folder / "demo.log");
  int status = -1;
  return admin > 0 && ::waitpid(admin, &status, 0) == admin && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void IdleAndLatency(const Database& database, const fs::path& folder) {
  std::string script = Prelude();
  for (int i = 0; i < kIdleWindows; ++i) {
    script += "start ZORVA:BRWRSO\n";
  }
  script += "wait \"Requerimientos\" #" + std::to_string(kIdleWindows) + "\n";
  script += "file-content \"" + (folder / "ready").string() + "\" \"1\"\n";
  for (int i = 1; i <= kChanges; ++i) {
    script += "wait ?BROWSE:1 cell 1 13 \"cambio " + std::to_string(i) + "\"\n";
    script += "file-content \"" + (folder / ("seen" + std::to_string(i))).string() + "\" \"1\"\n";
  }
  Session session(database.setting, folder, script, "60000");
  if (!Appears(folder / "ready", milliseconds(60000))) {
    std::printf("%s: the session did not open its windows (see %s)\n", database.name.c_str(),
                (folder / "session.log").c_str());
    ::kill(session.pid(), SIGTERM);
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long long before = CpuTicks(session.pid());
  const long long windows_before = WindowTicks(session.pid());
  const auto from = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const auto over = Clock::now() - from;
  const double windows = CoreShare(WindowTicks(session.pid()) - windows_before, over);
  const double all = CoreShare(CpuTicks(session.pid()) - before, over);
  std::printf(
      "%s idle: %d windows (%d lists), %.2f %% of one core over 10 s for the windows and the "
      "watcher (%.2f %% with the script's own waiting) (load %.1f)\n",
      database.name.c_str(), kIdleWindows, 2 * kIdleWindows, windows, all, LoadAverage());

  sqldb::Error error;
  auto connection = sqldb::open(database.setting, error);
  if (!connection) {
    std::printf("%s: %s\n", database.name.c_str(), error.text.c_str());
    return;
  }
  std::vector<double> latencies;
  for (int i = 1; i <= kChanges; ++i) {
    const auto committed = Clock::now();
    if (!Change(*connection, "cambio " + std::to_string(i))) {
      std::printf("%s: %s\n", database.name.c_str(), connection->last_error().text.c_str());
      break;
    }
    const auto seen = Appears(folder / ("seen" + std::to_string(i)), milliseconds(5000));
    if (!seen) {
      std::printf("%s: change %d not shown within 5 s\n", database.name.c_str(), i);
      break;
    }
    latencies.push_back(std::chrono::duration<double, std::milli>(*seen - committed).count());
    // Apart, so each change is a first one after a quiet spell.
    std::this_thread::sleep_for(milliseconds(400));
  }
  session.Wait();
  if (latencies.empty()) {
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf(
      "%s latency: commit to the other program's list, %zu changes: median %.1f ms, "
      "p90 %.1f ms, max %.1f ms (load %.1f)\n",
      database.name.c_str(), latencies.size(), latencies[latencies.size() / 2],
      latencies[latencies.size() * 9 / 10], latencies.back(), LoadAverage());
}

// One phase of the desk: `rate` saves a second for kSavingSeconds, then the
// first listed request is given `marker`, which every session waits for.
void SavePhase(const Database& database, const fs::path& folder,
               const std::vector<std::unique_ptr<Session>>& sessions, sqldb::Connection& connection,
               int rate, const std::string& marker) {
  long long sessions_before = 0;
  for (const auto& session : sessions) {
    sessions_before += WindowTicks(session->pid());
  }
  const long long server_before = ServerTicks();
  const auto from = Clock::now();
  const int saves = rate * kSavingSeconds;
  const std::vector<int> others = OtherRequests(connection);
  for (int i = 0; i < saves; ++i) {
    std::this_thread::sleep_until(from + milliseconds(1000LL * i / rate));
    // Every request of the desk in turn, the first listed one among them.
    const int number = i % 4 == 0 || others.empty() ? kFirstListed : others[i % others.size()];
    if (!Change(connection, "guardado " + std::to_string(i), number)) {
      std::printf("%s: %s\n", database.name.c_str(), connection.last_error().text.c_str());
      return;
    }
  }
  const auto over = Clock::now() - from;
  const long long server_ticks = ServerTicks() - server_before;
  long long sessions_ticks = -sessions_before;
  for (const auto& session : sessions) {
    sessions_ticks += WindowTicks(session->pid());
  }
  const auto last = Clock::now();
  Change(connection, marker);
  double slowest = 0;
  int current = 0;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (const auto seen =
            Appears(folder / ("s" + std::to_string(i)) / marker, milliseconds(10000))) {
      ++current;
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(*seen - last).count());
    }
  }
  const double server = server_ticks < 0 ? -1.0 : CoreShare(server_ticks, over);
  if (sessions.empty()) {
    std::printf(
        "%s desk: nobody listening, %d saves/s for %d s: server %.1f %% of one core "
        "(load %.1f)\n",
        database.name.c_str(), rate, kSavingSeconds, server, LoadAverage());
    return;
  }
  std::printf(
      "%s desk: %zu sessions, %d saves/s for %d s: server %.1f %% of one core, the sessions' "
      "windows and watchers %.1f %% in all (%.2f %% each); the last save shown by %d of %zu "
      "lists, the slowest after %.0f ms (load %.1f)\n",
      database.name.c_str(), sessions.size(), rate, kSavingSeconds, server,
      CoreShare(sessions_ticks, over),
      CoreShare(sessions_ticks, over) / static_cast<double>(sessions.size()), current,
      sessions.size(), slowest, LoadAverage());
}

void Desk(const Database& database, const fs::path& folder) {
  const std::vector<std::pair<int, std::string>> phases = {{kSavesPerSecond, "final1"},
                                                           {kFasterSaves, "final2"}};
  sqldb::Error error;
  auto connection = sqldb::open(database.setting, error);
  if (!connection) {
    std::printf("%s: %s\n", database.name.c_str(), error.text.c_str());
    return;
  }
  std::vector<std::unique_ptr<Session>> sessions;
  // The saves alone, with nobody listening: what the server spends anyway.
  for (const auto& [rate, marker] : phases) {
    SavePhase(database, folder, sessions, *connection, rate, marker);
  }
  for (int i = 0; i < kSessions; ++i) {
    const fs::path own = folder / ("s" + std::to_string(i));
    fs::create_directories(own);
    std::string script = Prelude() +
                         "start ZORVA:BRWRSO\n"
                         "wait \"Requerimientos\"\n"
                         "file-content \"" +
                         (own / "ready").string() + "\" \"1\"\n";
    for (const auto& [rate, marker] : phases) {
      script += "wait ?BROWSE:1 cell 1 13 \"" + marker + "\"\n";
      script += "file-content \"" + (own / marker).string() + "\" \"1\"\n";
    }
    sessions.push_back(std::make_unique<Session>(database.setting, own, script, "120000"));
  }
  for (int i = 0; i < kSessions; ++i) {
    if (!Appears(folder / ("s" + std::to_string(i)) / "ready", milliseconds(120000))) {
      std::printf("%s desk: session %d did not open its browse\n", database.name.c_str(), i);
      for (auto& session : sessions) {
        ::kill(session->pid(), SIGTERM);
      }
      return;
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (const auto& [rate, marker] : phases) {
    SavePhase(database, folder, sessions, *connection, rate, marker);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> engines(argv + 1, argv + argc);
  if (engines.empty()) {
    engines = {"sqlite", "postgres"};
  }
  const std::string bench_dir =
      Env("ZORVA_BENCH_DIR").empty() ? "bench-data" : Env("ZORVA_BENCH_DIR");
  const fs::path root = fs::absolute(fs::path(bench_dir) / "live");
  for (const std::string& engine : engines) {
    const fs::path folder = root / engine;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The demo keeps its files in the data folder: the benchmark's own.
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    Database database{engine, (folder / "desk.db").string()};
    if (engine == "postgres") {
      std::string server =
          Env("ZORVA_BENCH_PG").empty() ? Env("ZORVA_TEST_PG") : Env("ZORVA_BENCH_PG");
      if (server.empty()) {
        std::printf("postgres: set ZORVA_BENCH_PG or ZORVA_TEST_PG\n");
        continue;
      }
      sqldb::Error error;
      auto admin = sqldb::open(server, error);
      if (!admin ||
          !admin->execute("DROP SCHEMA IF EXISTS zorva_live CASCADE; CREATE SCHEMA zorva_live")) {
        std::printf("postgres: %s\n",
                    admin ? admin->last_error().text.c_str() : error.text.c_str());
        continue;
      }
      database.setting = server + " options='-c search_path=zorva_live'";
    }
    if (!MakeDemo(database, folder)) {
      std::printf("%s: the demo desk could not be made (see %s)\n", engine.c_str(),
                  (folder / "demo.log").c_str());
      continue;
    }
    IdleAndLatency(database, folder);
    if (engine == "postgres") {
      Desk(database, folder);
    }
  }
  return 0;
}
