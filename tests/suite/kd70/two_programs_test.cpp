#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "suite/kd70/schema.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

extern char** environ;

namespace {

// Another program on the same database (row_writer), spoken to line by line
// through its standard input and output.
class Program {
 public:
  explicit Program(const std::string& setting) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::string program = ZORVA_TEST_ROW_WRITER;
    std::string argument = setting;
    char* argv[] = {program.data(), argument.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      ADD_FAILURE() << "cannot start " << program;
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
  }

  ~Program() {
    if (in_ != nullptr) {
      std::fclose(in_);
    }
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ != nullptr) {
      std::fclose(out_);
    }
  }

  // Sends one command and gives its answer line.
  std::string Ask(const std::string& command) {
    std::fputs((command + "\n").c_str(), in_);
    std::fflush(in_);
    std::string answer;
    for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_)) {
      answer += static_cast<char>(c);
    }
    return answer;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

class TwoPrograms : public kd70_test::DeskDatabaseTest {
 protected:
  std::string Description(int number) {
    auto statement = connection().prepare("SELECT DESCRIPCION FROM RSO WHERE CODACCIDENTE = " +
                                          std::to_string(number));
    if (!statement || statement->step() != sqldb::StepResult::kRow) {
      return "(borrado)";
    }
    return std::string(statement->column_text(0));
  }
};

// Two programs read one request; the first to write wins and the second is
// told which way the row went (55 changed, 56 deleted), on each engine.
TEST_P(TwoPrograms, TheFirstWriteWinsAndTheOtherProgramIsTold) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    const char* second_told;
    const char* stored;
  } cases[] = {
      {"change vs change", "change desde A", "change desde B", "refused 55", "desde A"},
      {"change vs delete", "change desde A", "delete", "refused 55", "desde A"},
      {"delete vs change", "delete", "change desde B", "refused 56", "(borrado)"},
  };
  int number = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++number;
    exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (" + std::to_string(number) +
         ", 'original')");
    Program a(setting());
    Program b(setting());
    EXPECT_EQ(a.Ask("read " + std::to_string(number)), "ok original");
    EXPECT_EQ(b.Ask("read " + std::to_string(number)), "ok original");
    EXPECT_EQ(a.Ask(c.first), "ok");
    EXPECT_EQ(b.Ask(c.second), c.second_told);
    EXPECT_EQ(Description(number), c.stored);
    // Having read the row again, the second program writes over it.
    if (std::string(c.stored) != "(borrado)") {
      EXPECT_EQ(b.Ask("read " + std::to_string(number)), std::string("ok ") + c.stored);
      EXPECT_EQ(b.Ask("change desde B"), "ok");
      EXPECT_EQ(Description(number), "desde B");
    }
  }
}

ZORVA_ON_BOTH_ENGINES(TwoPrograms);

}  // namespace
