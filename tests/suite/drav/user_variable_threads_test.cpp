#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/sql/thread_connection.h"
#include "suite/drav/user_variable.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace {

class UserVariableThreads : public testdb::EngineTest {};

// Several procedure threads opening at once all read a variable nobody has
// created yet: each gets the default, none fails, and one row is stored.
TEST_P(UserVariableThreads, FirstReadsAtOnceCreateOneVariable) {
  std::string message;
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  constexpr int kThreads = 8;
  std::vector<std::string> values(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&values, i] {
      values[i] = drav::LEERVSV("Zorva:EmailAuto", 0, "Enviar Email de Asignacion Automatico",
                                "Alfanumerica", "N");
      sqldb::close_thread_connection();
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (const auto& value : values) {
    EXPECT_EQ(value, "N");
  }
  auto count = connection().prepare("SELECT COUNT(*) FROM VSV WHERE NOMBRE = 'Zorva:EmailAuto'");
  ASSERT_EQ(count->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(count->column_int(0), 1);
}

ZORVA_ON_BOTH_ENGINES(UserVariableThreads);

}  // namespace
