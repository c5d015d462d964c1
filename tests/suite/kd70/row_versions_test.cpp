#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/view.h"
#include "platform/sql/statement_count.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

using data::ErrorCode;
using data::Level;

// A thread of its own (its own connection and record buffers), standing for
// another window's thread: Run hands it a step and waits for the step to end.
class Writer {
 public:
  Writer() : thread_([this] { Loop(); }) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Run(std::function<void()> step) {
    std::unique_lock lock(mutex_);
    step_ = std::move(step);
    wake_.notify_all();
    wake_.wait(lock, [this] { return !step_; });
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || step_; });
      if (stop_) {
        return;
      }
      step_();
      step_ = nullptr;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> step_;
  bool stop_ = false;
  std::thread thread_;
};

// One table of each kind the desk writes: a counter key, a key of two
// numbers, a key ending in a text, the history with two unique keys, and a
// sibling's register keyed by a text.
struct TableCase {
  const char* prefix;
  const char* changed;  // the label of a field that is not in the primary key
};
const TableCase kTables[] = {
    {"RSO", "RSO:DESCRIPCION"},  {"RSOS", "RSOS:CONCLUSION"}, {"RSOA", "RSOA:ORIGINAL"},
    {"RSOH", "RSOH:IDCONTACTO"}, {"TSP", "TSP:DESCRIPCION"},
};

enum class Op { kChange, kDelete };
enum class ReadBy { kFetch, kView };

struct RaceCase {
  const char* what;
  Op first;
  Op second;
  ErrorCode refused;  // what the second write is told
};
const RaceCase kRaces[] = {
    {"change vs change", Op::kChange, Op::kChange, ErrorCode::kChangedElsewhere},
    {"change vs delete", Op::kChange, Op::kDelete, ErrorCode::kChangedElsewhere},
    {"delete vs change", Op::kDelete, Op::kChange, ErrorCode::kDeletedElsewhere},
    {"delete vs delete", Op::kDelete, Op::kDelete, ErrorCode::kDeletedElsewhere},
};

class RowVersions : public kd70_test::DeskDatabaseTest {
 protected:
  static data::FileManager& File(const char* prefix) { return *kd70::FindFileManager(prefix); }

  // Puts the primary key of row `n` into this thread's buffer of the table.
  static void PutKey(data::FileManager& file, int n) {
    file.Clear();
    for (const data::KeyPart& part : file.table().primary().parts) {
      const data::Field& field = file.table().fields()[part.field];
      if (field.type() == data::FieldType::kText) {
        field.set(file.buffer(), "K" + std::to_string(n));
      } else {
        field.set(file.buffer(), int64_t{n});
      }
    }
  }

  static void AddRow(const TableCase& table, int n) {
    data::FileManager& file = File(table.prefix);
    PutKey(file, n);
    File(table.prefix)
        .table()
        .fields()[*file.table().find_field(table.changed)]
        .set(file.buffer(), std::string("leído"));
    ASSERT_EQ(file.Insert(), Level::kBenign) << data::last_error().message;
  }

  // Reads row `n` as a form would get it: by key, or from a list's view.
  static void Read(const TableCase& table, int n, ReadBy by) {
    data::FileManager& file = File(table.prefix);
    PutKey(file, n);
    if (by == ReadBy::kFetch) {
      ASSERT_EQ(file.Fetch(file.table().primary()), Level::kBenign);
      return;
    }
    data::View view(file);
    const data::Field& first = file.table().fields()[file.table().primary().parts[0].field];
    ASSERT_EQ(view.SetRangeEqual(first.label(), first.get(file.buffer())), Level::kBenign);
    int rows = 0;
    ASSERT_EQ(view.Forward(nullptr, 1, [&](const data::Bookmark&) { ++rows; }), Level::kBenign);
    ASSERT_EQ(rows, 1);
  }

  static Level Write(const TableCase& table, Op op, const std::string& value) {
    data::FileManager& file = File(table.prefix);
    if (op == Op::kDelete) {
      return file.Delete();
    }
    file.table().fields()[*file.table().find_field(table.changed)].set(file.buffer(), value);
    return file.Update();
  }

  std::string Stored(const TableCase& table, int n) {
    data::FileManager& file = File(table.prefix);
    PutKey(file, n);
    if (file.TryFetch(file.table().primary()) != Level::kBenign) {
      return "(borrado)";
    }
    const auto value =
        file.table().fields()[*file.table().find_field(table.changed)].get(file.buffer());
    return std::get<std::string>(value);
  }
};

// Two windows read one row; the first writes. The second's write is refused,
// nothing of it reaches the row, and its buffer keeps what it typed.
TEST_P(RowVersions, TheFirstWriteWinsAndTheSecondIsTold) {
  int n = 0;
  for (const TableCase& table : kTables) {
    for (const RaceCase& race : kRaces) {
      for (ReadBy by : {ReadBy::kFetch, ReadBy::kView}) {
        ++n;
        SCOPED_TRACE(std::string(table.prefix) + ", " + race.what +
                     (by == ReadBy::kView ? ", read by a view" : ", fetched"));
        AddRow(table, n);
        Writer first;
        Writer second;
        first.Run([&] { Read(table, n, by); });
        second.Run([&] { Read(table, n, by); });
        first.Run([&] { EXPECT_EQ(Write(table, race.first, "primero"), Level::kBenign); });
        second.Run([&] {
          EXPECT_NE(Write(table, race.second, "segundo"), Level::kBenign);
          EXPECT_EQ(data::last_error().code, race.refused) << data::last_error().message;
          if (race.second == Op::kChange) {
            const data::FileManager& file = File(table.prefix);
            EXPECT_EQ(std::get<std::string>(
                          file.table().fields()[*file.table().find_field(table.changed)].get(
                              file.buffer())),
                      "segundo");
          }
        });
        EXPECT_EQ(Stored(table, n), race.first == Op::kChange ? "primero" : "(borrado)");
      }
    }
  }
}

// A window that saved writes again from what it saved, and reads after
// another's save write over it: versions follow each write.
TEST_P(RowVersions, OwnWritesAndFreshReadsAreNoConflict) {
  const TableCase& table = kTables[0];
  AddRow(table, 1);
  Writer first;
  Writer second;
  first.Run([&] {
    Read(table, 1, ReadBy::kFetch);
    EXPECT_EQ(Write(table, Op::kChange, "uno"), Level::kBenign);
    EXPECT_EQ(Write(table, Op::kChange, "dos"), Level::kBenign);
  });
  second.Run([&] {
    Read(table, 1, ReadBy::kView);
    EXPECT_EQ(Write(table, Op::kChange, "tres"), Level::kBenign);
  });
  first.Run([&] {
    Read(table, 1, ReadBy::kFetch);
    EXPECT_EQ(Write(table, Op::kDelete, ""), Level::kBenign);
  });
  EXPECT_EQ(Stored(table, 1), "(borrado)");
}

// A request's key change moves its responses: a window holding one of them
// must read it again before writing it.
TEST_P(RowVersions, RowsMovedByARelationsRuleAreNoLongerAsRead) {
  AddRow(kTables[0], 7);
  kd70::Access().RSOS.Clear();
  kd70::RSOS.CODACCIDENTE = 7;
  kd70::RSOS.CNS = 1;
  ASSERT_EQ(kd70::Access().RSOS.Insert(), Level::kBenign);
  Writer response_form;
  response_form.Run([&] {
    kd70::RSOS.CODACCIDENTE = 7;
    kd70::RSOS.CNS = 1;
    ASSERT_EQ(kd70::Access().RSOS.Fetch("RSOS:RSOSLLLAVE"), Level::kBenign);
  });
  kd70::RSO.CODACCIDENTE = 7;
  ASSERT_EQ(kd70::Access().RSO.Fetch("RSO:RSOLLAVE"), Level::kBenign);
  kd70::RSO.CODACCIDENTE = 8;
  ASSERT_EQ(kd70::Relate().RSO.Update(), Level::kBenign) << data::last_error().message;
  response_form.Run([&] {
    kd70::RSOS.CONCLUSION = "perdida";
    EXPECT_NE(kd70::Access().RSOS.Update(), Level::kBenign);
    EXPECT_EQ(data::last_error().code, ErrorCode::kDeletedElsewhere);
  });
}

// The version is checked in the write's own statement: a save without a
// conflict sends what it sent before versions, one statement; telling a
// conflict apart costs one more, only then. Counted on a connection that has
// prepared each statement once (PostgreSQL prepares in a round trip of its own).
TEST_P(RowVersions, ASaveWithoutConflictSendsOneStatement) {
  const TableCase& table = kTables[1];
  struct Step {
    const char* what;
    std::function<Level(int row)> run;
  };
  const Step steps[] = {
      {"fetch",
       [&](int round) {
         Read(table, round, ReadBy::kFetch);
         return Level::kBenign;
       }},
      {"update", [&](int) { return Write(table, Op::kChange, "sin conflicto"); }},
      {"update again", [&](int) { return Write(table, Op::kChange, "otra vez"); }},
      {"delete", [&](int) { return Write(table, Op::kDelete, ""); }},
      {"conflict",
       [&](int round) {
         const int row = 10 + round;
         AddRow(table, row);
         Read(table, row, ReadBy::kFetch);
         Writer other;
         other.Run([&] {
           Read(table, row, ReadBy::kFetch);
           EXPECT_EQ(Write(table, Op::kChange, "otro"), Level::kBenign);
         });
         const std::uint64_t before = sqldb::statements_sent();
         EXPECT_NE(Write(table, Op::kChange, "tarde"), Level::kBenign);
         EXPECT_EQ(data::last_error().code, ErrorCode::kChangedElsewhere);
         return sqldb::statements_sent() - before == 2 ? Level::kBenign : Level::kFatal;
       }},
  };
  for (int round = 1; round <= 2; ++round) {
    AddRow(table, round);
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.what) + ", round " + std::to_string(round));
      const std::uint64_t before = sqldb::statements_sent();
      const Level level = step.run(round);
      if (std::string_view(step.what) == "conflict") {
        EXPECT_TRUE(round == 1 || level == Level::kBenign) << "a conflict sends two statements";
      } else {
        EXPECT_EQ(level, Level::kBenign) << data::last_error().message;
        if (round == 2) {
          EXPECT_EQ(sqldb::statements_sent() - before, 1u);
        }
      }
    }
  }
}

ZORVA_ON_BOTH_ENGINES(RowVersions);

}  // namespace
