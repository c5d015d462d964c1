/*
 * Runs a suite procedure on a thread of the headless driver and hands the test what it left
 * behind. Launch wraps the procedure so that its response and the requested buffer fields are
 * stored by thread number when it returns; Finished waits for that thread and reads the entry. The
 * map of outcomes is shared between threads and guarded by a mutex. The window helpers turn a
 * driver error into a test failure plus a neutral value, so a test can carry on after one.
 */
#include "tests/suite/siblings/sibling_fixture.h"

#include <string>
#include <utility>
#include <variant>

#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/schema.h"

namespace siblings_test {
namespace {

// Text and 64-bit integers are converted; a value of any other kind gives an empty string.
std::string TextOf(const data::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    return *text;
  }
  if (const auto* number = std::get_if<int64_t>(&value)) {
    return std::to_string(*number);
  }
  return {};
}

// The part before the colon finds the table and the whole label finds the field: "MDF:CODMDF"
// looks up "MDF", then "MDF:CODMDF". A failed lookup returns a marker in angle brackets, which
// then shows up in the test's comparison.
std::string BufferField(const std::string& label) {
  data::FileManager* file = kd70::FindFileManager(label.substr(0, label.find(':')));
  if (file == nullptr) {
    return "<no table>";
  }
  const auto field = file->table().find_field(label);
  if (!field) {
    return "<no field>";
  }
  return TextOf(file->table().fields()[*field].get(file->buffer()));
}

}  // namespace

void SiblingTest::SetUp() {
  EngineTest::SetUp();
  // A fatal failure in the base SetUp only returns from that function, so it has to be checked
  // here before the connection is used.
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  std::string message;
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
}

void SiblingTest::Run(const std::string& sql, const std::vector<std::string>& values) {
  auto statement = connection().prepare(sql);
  ASSERT_TRUE(statement) << sql << ": " << connection().last_error().text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Statement parameters count from 1, so values[0] goes to parameter 1.
    statement->bind_text(static_cast<int>(i + 1), values[i]);
  }
  // The statement must finish on its first step, so a query that returns rows fails here; Column
  // is the one for those.
  ASSERT_EQ(statement->step(), sqldb::StepResult::kDone) << sql << ": " << statement->error().text;
}

std::vector<std::string> SiblingTest::Column(const std::string& sql) {
  std::vector<std::string> out;
  auto statement = connection().prepare(sql);
  EXPECT_TRUE(statement) << sql;
  // The check above is not fatal, so the loop tests the statement again before stepping it.
  while (statement && statement->step() == sqldb::StepResult::kRow) {
    out.emplace_back(statement->column_text(0));
  }
  return out;
}

rt::ThreadNumber SiblingTest::Launch(std::function<void()> procedure, int request,
                                     std::vector<std::string> labels,
                                     std::function<void()> before) {
  auto outcome = std::make_shared<std::pair<std::vector<std::string>, Outcome>>();
  outcome->first = std::move(labels);
  return driver_.start(
      [this, procedure = std::move(procedure), request, before = std::move(before), outcome] {
        if (before) {
          before();
        }
        // Set after `before` has run, so nothing done there can replace the request the procedure
        // sees.
        kd70::GlobalRequest = static_cast<uint8_t>(request);
        procedure();
        Outcome done;
        done.response = kd70::GlobalResponse;
        // The fields are read on the procedure's own thread, before it ends, and only the finished
        // result is moved into the shared map.
        for (const std::string& label : outcome->first) {
          done.buffer[label] = BufferField(label);
        }
        std::lock_guard lock{mutex_};
        outcomes_[rt::current_thread()] = std::move(done);
      });
}

Outcome SiblingTest::Finished(rt::ThreadNumber thread) {
  // The wait comes before the lock. The ending thread needs the same mutex to store its outcome,
  // so waiting with it held would deadlock.
  const auto ended = driver_.wait_thread_end(thread);
  EXPECT_TRUE(ended) << ended.error();
  std::lock_guard lock{mutex_};
  // If nothing was stored for the thread, this yields a default Outcome with response -1.
  return outcomes_[thread];
}

rt::WindowId SiblingTest::WindowOf(rt::ThreadNumber thread) {
  auto window = driver_.wait_window(thread);
  EXPECT_TRUE(window) << window.error();
  return window ? *window : 0;
}

std::string SiblingTest::Caption(rt::WindowId window) {
  auto shown = driver_.window(window);
  EXPECT_TRUE(shown) << shown.error();
  return shown ? shown->state.caption : std::string{};
}

std::vector<std::string> SiblingTest::Rows(rt::WindowId window, std::size_t cells,
                                           std::string_view list) {
  std::vector<std::string> out;
  auto rows = driver_.rows(window, list);
  EXPECT_TRUE(rows) << rows.error();
  if (!rows) {
    return out;
  }
  for (const rt::ListRow& row : *rows) {
    std::string line;
    // Stops at the shorter of the row and the limit, with a bar before every cell but the first:
    // "M5", "NR" and an empty cell give "M5|NR|".
    for (std::size_t i = 0; i < row.cells.size() && i < cells; ++i) {
      line += (i == 0 ? "" : "|") + row.cells[i];
    }
    out.push_back(line);
  }
  return out;
}

int SiblingTest::SelectedRow(rt::WindowId window, std::string_view list) {
  auto state = driver_.control(window, list);
  EXPECT_TRUE(state) << state.error();
  return state ? state->selected_row : -1;
}

}  // namespace siblings_test
