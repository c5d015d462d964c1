// Two programs on one database: the reviewer's watch, fed by the data
// module's real change notices, and zorva-drive, another program in which
// other users (and the reviewer themselves) reassign requests through the
// request form, on both engines.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/data/change_notice.h"
#include "platform/runtime/program_run.h"
#include "platform/runtime/threads.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/assignment_watch.h"
#include "suite/kd70/request_assignment.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tools/demo_data.h"

namespace host_test {
namespace {

// Keeps one watch for staff code E01 and user admin on a thread of its own and collects what it
// delivers. StartWatch feeds it the change notices of RSO, Reassign causes such changes from a
// separate process, and Delivered waits for the outcome.
class AssignmentTwoProgramsTest : public kd70_test::DeskDatabaseTest {
 protected:
  void SetUp() override {
    DeskDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // The process id and the engine's name keep apart the folders of parallel runs and of the two
    // engines.
    folder_ = std::filesystem::temp_directory_path() /
              ("zorva-assignment-two-" + std::to_string(::getpid()) + "-" +
               (on_postgres() ? "pg" : "sqlite"));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    admin::DemoResult demo;
    std::string message;
    ASSERT_TRUE(admin::LoadDemo({"clave-de-prueba", 2026}, demo, message)) << message;
  }
  void TearDown() override {
    // The order matters. The subscription's callback holds a plain pointer to the watch, so it
    // ends first; then Stop lets Run return, and the thread is waited for because it uses the same
    // pointer.
    notices_.reset();
    if (watch_) {
      watch_->Stop();
      EXPECT_TRUE(rt::wait_thread_end(thread_, std::chrono::seconds(5)));
    }
    sqldb::close_thread_connection();
    std::filesystem::remove_all(folder_);
    DeskDatabaseTest::TearDown();
  }

  // The first (or last) request whose reviewer is not `reviewer`.
  int32_t RequestNotOf(const std::string& reviewer, bool last) {
    // In SQL a comparison with NULL is not true, so a request whose REVISOR is NULL is not picked
    // either.
    auto statement = connection().prepare(std::string{"SELECT "} + (last ? "MAX" : "MIN") +
                                          "(CODACCIDENTE) FROM RSO WHERE REVISOR <> ?");
    statement->bind_text(1, reviewer);
    return statement->step() == sqldb::StepResult::kRow
               ? static_cast<int32_t>(statement->column_int(0))
               : 0;
  }

  void StartWatch() {
    watch_ = std::make_unique<host::AssignmentWatch>(
        "E01", "admin", [this](std::vector<kd70::RequestAssignment> assigned) {
          // The lock lets the watch call this from another thread than the one that waits in
          // Delivered.
          std::lock_guard lock(mutex_);
          delivered_.push_back(std::move(assigned));
          came_.notify_all();
        });
    thread_ = rt::start([watch = watch_.get()] { watch->Run(); }, 25000);
    ASSERT_NE(thread_, 0);
    // Subscribed only after the thread has started. The table list limits the notices to RSO, so
    // changes to other tables do not reach the watch.
    notices_ = data::subscribe_changes(
        {"RSO"}, [watch = watch_.get()](const data::ChangeBatch& batch) { watch->Take(batch); });
  }

  // Another program: `user` gives request `request` to `reviewer` through
  // the request form.
  void Reassign(const std::string& user, int32_t request, const std::string& reviewer) {
    const std::filesystem::path script = folder_ / "reasignar.zd";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // other program opens the script.
    std::ofstream{script} << "signin " << user << "\n"
                          << "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"" << request << "\"\n"
                          << "wait \"Registro de Requerimientos\"\n"
                          << "type ?RSO:REVISOR \"" << reviewer << "\"\n"
                          << "press ?OK\n"
                          << "expect no-window \"Registro de Requerimientos\"\n";
    std::optional<rt::ProgramOutput> out =
        rt::run_capturing(ZORVA_TEST_DRIVE,
                          {"--db", setting(), "--module", ZORVA_TEST_MODULE, "--settings",
                           (folder_ / "zorva.ini").string(), script.string()},
                          std::chrono::seconds(60));
    ASSERT_TRUE(out);
    // The script's own expectations show up as the exit status. A failed ASSERT leaves only this
    // function, so the calling test carries on with the failure recorded.
    ASSERT_EQ(out->exit_status, 0) << out->out;
  }

  // The deliveries so far, once `count` came or `wait` passed.
  std::vector<std::vector<kd70::RequestAssignment>> Delivered(
      std::size_t count, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    // The condition is tested before the first wait, so deliveries that came earlier are returned
    // at once. Running out of time is no error here; callers check the size of the copy they get.
    came_.wait_for(lock, wait, [&] { return delivered_.size() >= count; });
    return delivered_;
  }

  std::filesystem::path folder_;
  std::unique_ptr<host::AssignmentWatch> watch_;
  rt::ThreadNumber thread_ = 0;
  data::ChangeSubscription notices_;
  std::mutex mutex_;
  std::condition_variable came_;
  // One entry for each call of the watch's callback, guarded by mutex_.
  std::vector<std::vector<kd70::RequestAssignment>> delivered_;
};

TEST_P(AssignmentTwoProgramsTest, AnotherUsersReassignmentIsToldAndTheReviewersOwnIsNot) {
  const int32_t first = RequestNotOf("E01", false);
  const int32_t second = RequestNotOf("E01", true);
  ASSERT_NE(first, 0);
  // Lowest and highest number must differ, or the later change by admin would touch the request
  // that soporte had already moved.
  ASSERT_NE(first, second);
  std::string error;
  // The client's name is read from the database beforehand, so the expected delivery follows the
  // demo data instead of repeating it.
  const auto client = kd70::ReadAssignments({first}, error);
  ASSERT_TRUE(client && client->size() == 1) << error;
  StartWatch();

  Reassign("soporte", first, "E01");
  const auto delivered = Delivered(1);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0],
            (std::vector<kd70::RequestAssignment>{{first, "E01", client->front().client}}));

  // Taken away from the reviewer again: no news. The reviewer takes one
  // themselves in another program of theirs: their own.
  Reassign("soporte", first, "E03");
  Reassign("admin", second, "E01");
  // Asks for a second delivery that must not come, so the full two seconds pass. The size stays 1,
  // the delivery from the first reassignment.
  EXPECT_EQ(Delivered(2, std::chrono::seconds(2)).size(), 1u);
}

ZORVA_ON_BOTH_ENGINES(AssignmentTwoProgramsTest);

}  // namespace
}  // namespace host_test
