#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/data/change_notice.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/suite/kd70/writer_program.h"

namespace {

using namespace std::chrono_literals;

// What a subscriber was given, batch by batch, as the watcher thread gave it.
class Received {
 public:
  data::ChangeHandler Handler() {
    return [this](const data::ChangeBatch& batch) {
      std::lock_guard lock(mutex_);
      batches_.push_back(batch);
      arrived_.notify_all();
    };
  }

  // Waits until `done` holds for the notices received so far.
  bool WaitFor(const std::function<bool(const std::vector<data::ChangeNotice>&)>& done,
               std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return done(Notices()); });
  }

  std::vector<data::ChangeNotice> All() {
    std::lock_guard lock(mutex_);
    return Notices();
  }
  std::size_t Batches() {
    std::lock_guard lock(mutex_);
    return batches_.size();
  }

 private:
  std::vector<data::ChangeNotice> Notices() const {
    std::vector<data::ChangeNotice> out;
    for (const auto& batch : batches_) {
      out.insert(out.end(), batch.begin(), batch.end());
    }
    return out;
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<data::ChangeBatch> batches_;
};

bool Has(const std::vector<data::ChangeNotice>& notices, data::ChangeKind kind,
         const std::string& key) {
  for (const auto& notice : notices) {
    if (notice.table == "RSO" && notice.kind == kind && notice.key == std::vector{key}) {
      return true;
    }
  }
  return false;
}

class ChangeNotices : public kd70_test::DeskDatabaseTest {
 protected:
  void SetUp() override {
    DeskDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    sqldb::set_database(setting());
  }
};

// Another program inserts, changes and deletes a request: each committed
// write comes with its kind, key, version, the reviewer before and after, and
// the writer's staff code and program; the reviewer's notices tell a
// reassignment from a change of anything else.
TEST_P(ChangeNotices, AnotherProgramsWritesArriveWithKeyKindAndWriter) {
  Received received;
  auto watch = data::subscribe_changes({"RSO"}, received.Handler());
  kd70_test::WriterProgram other(setting());
  ASSERT_EQ(other.Ask("user ana"), "ok");
  ASSERT_EQ(other.Ask("insert 501 ANA"), "ok");
  ASSERT_EQ(other.Ask("read 501"), "ok de otro programa");
  ASSERT_EQ(other.Ask("change otra descripción"), "ok");
  ASSERT_EQ(other.Ask("delete"), "ok");
  ASSERT_TRUE(received.WaitFor([](const auto& notices) {
    return Has(notices, data::ChangeKind::kDelete, "501");
  })) << "no delete notice";

  const auto notices = received.All();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].kind, data::ChangeKind::kInsert);
  EXPECT_EQ(notices[1].kind, data::ChangeKind::kChange);
  EXPECT_EQ(notices[2].kind, data::ChangeKind::kDelete);
  EXPECT_EQ(notices[0].version, 0);
  EXPECT_EQ(notices[1].version, 1);
  EXPECT_EQ(notices[2].version, 0);
  for (const auto& notice : notices) {
    SCOPED_TRACE(static_cast<int>(notice.kind));
    EXPECT_EQ(notice.key, std::vector<std::string>{"501"});
    EXPECT_EQ(notice.writer.user, "ana");
    EXPECT_FALSE(notice.writer.program.empty());
    EXPECT_FALSE(notice.from_this_program());
  }
  ASSERT_NE(notices[0].value("rso:revisor"), nullptr);
  EXPECT_EQ(notices[0].value("RSO:REVISOR")->before, "");
  EXPECT_EQ(notices[0].value("RSO:REVISOR")->after, "ANA");
  EXPECT_EQ(notices[1].value("RSO:REVISOR")->before, "ANA");
  EXPECT_EQ(notices[1].value("RSO:REVISOR")->after, "ANA");
  EXPECT_EQ(notices[2].value("RSO:REVISOR")->before, "ANA");
  EXPECT_EQ(notices[2].value("RSO:REVISOR")->after, "");
}

// A rolled-back write announces nothing: the next committed one comes
// alone.
TEST_P(ChangeNotices, ARolledBackWriteAnnouncesNothing) {
  Received received;
  auto watch = data::subscribe_changes({"RSO"}, received.Handler());
  kd70_test::WriterProgram other(setting());
  ASSERT_EQ(other.Ask("undone 601 ANA"), "ok");
  ASSERT_EQ(other.Ask("insert 602 ANA"), "ok");
  ASSERT_TRUE(received.WaitFor(
      [](const auto& notices) { return Has(notices, data::ChangeKind::kInsert, "602"); }));
  std::this_thread::sleep_for(300ms);
  const auto notices = received.All();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].key, std::vector<std::string>{"602"});
}

// Writes of this program's own threads come too, marked as its own, with
// the staff code it signed in; a subscriber of other tables hears nothing.
TEST_P(ChangeNotices, ThisProgramsWritesAreItsOwnAndOtherTablesStayQuiet) {
  Received requests;
  Received responses;
  auto watch_requests = data::subscribe_changes({"rso"}, requests.Handler());
  auto watch_responses = data::subscribe_changes({"RSOS"}, responses.Handler());
  data::set_writer_user("luis");
  std::thread writer([] {
    kd70::Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = 701;
    EXPECT_EQ(kd70::Access().RSO.Insert(), data::Level::kBenign);
    sqldb::close_thread_connection();
  });
  writer.join();
  ASSERT_TRUE(requests.WaitFor(
      [](const auto& notices) { return Has(notices, data::ChangeKind::kInsert, "701"); }));
  const auto notices = requests.All();
  EXPECT_TRUE(notices[0].from_this_program());
  EXPECT_EQ(notices[0].writer.user, "luis");
  EXPECT_EQ(notices[0].writer.program, data::program_id());
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(responses.All().empty());
  data::set_writer_user("");
}

// A burst of writes reaches a subscriber with a gap as a few batches, every
// notice kept; a subscriber ended mid-burst is never called again.
TEST_P(ChangeNotices, ABurstIsCoalescedIntoFewBatches) {
  exec("INSERT INTO RSO (CODACCIDENTE, DESCRIPCION) VALUES (801, 'original')");
  Received gapped;
  Received ended;
  auto watch = data::subscribe_changes({"RSO"}, gapped.Handler(), 400ms);
  auto short_lived = data::subscribe_changes({"RSO"}, ended.Handler());
  kd70_test::WriterProgram other(setting());
  constexpr int kWrites = 60;
  ASSERT_EQ(other.Ask("burst 801 " + std::to_string(kWrites)), "ok");
  short_lived.reset();
  const std::size_t after_end = ended.All().size();
  ASSERT_TRUE(gapped.WaitFor([](const auto& notices) {
    return notices.size() == static_cast<std::size_t>(kWrites);
  })) << gapped.All().size()
      << " notices";
  EXPECT_LE(gapped.Batches(), 4u);
  EXPECT_EQ(ended.All().size(), after_end);
}

ZORVA_ON_BOTH_ENGINES(ChangeNotices);

// PostgreSQL: a listener whose connection the server ends listens again and
// says anything may have changed, once; changes after it come as before.
class ChangeNoticesReconnect : public ChangeNotices {};

TEST_P(ChangeNoticesReconnect, ALostListenerListensAgainAndRefillsOnce) {
  Received received;
  auto watch = data::subscribe_changes({"RSO"}, received.Handler());
  // This test's listener alone: the one on this schema's channel.
  exec(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query = 'LISTEN ' || "
      "quote_ident('zorva_' || current_schema())");
  kd70_test::WriterProgram other(setting());
  ASSERT_EQ(other.Ask("insert 901 ANA"), "ok");
  ASSERT_TRUE(received.WaitFor([](const auto& notices) {
    return !notices.empty() && notices.front().kind == data::ChangeKind::kAnything;
  })) << "no notice after the listener was ended";
  ASSERT_EQ(other.Ask("insert 902 ANA"), "ok");
  ASSERT_TRUE(received.WaitFor(
      [](const auto& notices) { return Has(notices, data::ChangeKind::kInsert, "902"); }));
  int anything = 0;
  for (const auto& notice : received.All()) {
    anything += notice.kind == data::ChangeKind::kAnything ? 1 : 0;
  }
  EXPECT_EQ(anything, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeNoticesReconnect,
                         ::testing::Values(sqldb::Engine::kPostgres), ::testdb::engine_name);

}  // namespace
