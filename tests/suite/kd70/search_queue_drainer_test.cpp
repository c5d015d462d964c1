#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "suite/kd70/search_queue.h"
#include "suite/kd70/search_queue_drainer.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

class Kd70SearchDrainer : public kd70_test::DeskDatabaseTest {
 protected:
  int64_t Waiting() {
    int64_t waiting = -1;
    std::string message;
    EXPECT_TRUE(kd70::CountSearchQueue(connection(), waiting, message)) << message;
    return waiting;
  }

  // Waits, a bounded while, for the queue to be empty.
  bool Emptied() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds{30};
    while (Waiting() != 0) {
      if (std::chrono::steady_clock::now() > until) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
  }

  // Whether the stored index finds `word` in request `number`'s entry.
  bool StoredWord(int number, const std::string& word) {
    auto statement = connection().prepare(
        on_postgres() ? "SELECT COUNT(*) FROM RSO_BUSQUEDA WHERE CODACCIDENTE = ? AND VEC_TODO @@ "
                        "to_tsquery('zorva_es', ?)"
                      : "SELECT COUNT(*) FROM RSO_BUSQUEDA WHERE rowid = ? AND RSO_BUSQUEDA "
                        "MATCH ?");
    EXPECT_NE(statement, nullptr);
    statement->bind_int(1, number);
    statement->bind_text(2, word);
    EXPECT_EQ(statement->step(), sqldb::StepResult::kRow);
    return statement->column_int(0) > 0;
  }
};

// What was queued before the drainer started is drained at its start; saves
// after it, a burst and then one more, are drained after the change notices
// tell of them, with no search to drain them.
TEST_P(Kd70SearchDrainer, EmptiesTheQueueAfterChangesWithoutASearch) {
  exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (1, 'Teclado roto')");
  ASSERT_EQ(Waiting(), 1);
  kd70::SearchQueueDrainer drainer;
  ASSERT_TRUE(Emptied()) << "the start's drain did not empty the queue";
  EXPECT_TRUE(StoredWord(1, "teclado"));
  for (int number = 2; number <= 20; ++number) {
    exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (" + std::to_string(number) +
         ", 'Monitor quemado')");
  }
  exec("INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('C1', 'Ferretería Castaño')");
  exec("UPDATE RSO SET IDTERCERO = 'C1' WHERE CODACCIDENTE = 1");
  ASSERT_TRUE(Emptied());
  EXPECT_TRUE(StoredWord(20, "monitor"));
  EXPECT_TRUE(StoredWord(1, "castano"));
  exec("DELETE FROM PRO WHERE IDTERCERO = 'C1'");
  ASSERT_TRUE(Emptied());
  EXPECT_FALSE(StoredWord(1, "castano"));
  EXPECT_TRUE(StoredWord(1, "teclado"));
}

ZORVA_ON_BOTH_ENGINES(Kd70SearchDrainer);

}  // namespace
