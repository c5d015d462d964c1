// The watch that tells a reviewer of requests others assign to them: which
// change notices make news, how a burst is told once, the clients' names read
// from a real database on both engines, and the desktop's texts.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/threads.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/assignment_detector.h"
#include "suite/host/assignment_notices.h"
#include "suite/host/assignment_watch.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"
#include "tests/suite/kd70/desk_database_test.h"

namespace host_test {
namespace {

using Numbers = std::vector<int32_t>;

// A notice of the request table as the data module's watcher gives it.
data::ChangeNotice Request(int32_t number, data::ChangeKind kind, std::string before,
                           std::string after, std::string writer) {
  data::ChangeNotice notice;
  notice.table = "RSO";
  notice.kind = kind;
  notice.key = {std::to_string(number)};
  // Only the reviewer field is given, with its value before and after. A save that touched some
  // other field is therefore written as E1 to E1.
  notice.values = {{"RSO:REVISOR", std::move(before), std::move(after)}};
  notice.writer = {std::move(writer), "otro-programa"};
  return notice;
}

// An insert has no earlier reviewer, so the value before is empty.
data::ChangeNotice New(int32_t number, std::string reviewer, std::string writer) {
  return Request(number, data::ChangeKind::kInsert, "", std::move(reviewer), std::move(writer));
}

data::ChangeNotice Moved(int32_t number, std::string from, std::string to, std::string writer) {
  return Request(number, data::ChangeKind::kChange, std::move(from), std::move(to),
                 std::move(writer));
}

// A burst is judged as a whole: a request is news when it was not mine before its first notice, is
// mine after its last, and another user made the change that gave it to me. E2 to E1 to E2 and E1
// to E2 to E1 both give nothing, while E2 to E1 by E3 followed by my own save still gives 10.
TEST(AssignmentDetectorTest, OnlyAnotherOnesChangeThatMakesTheRequestMineIsNews) {
  using data::ChangeKind;
  // Made from a notice that would be news for request 7, so only the table and the two-part key
  // can keep it out.
  data::ChangeNotice response = New(7, "E1", "E2");
  response.table = "RSOS";
  response.key = {"7", "1"};
  // Carries no table, key or values, so there is no request the detector could name.
  data::ChangeNotice lost;
  lost.kind = ChangeKind::kAnything;
  struct Case {
    // Printed by SCOPED_TRACE when the case fails.
    const char* what;
    data::ChangeBatch burst;
    Numbers news;
  };
  const Case cases[] = {
      {"a new request of mine by another", {New(10, "E1", "E2")}, {10}},
      {"my own new request", {New(10, "E1", "E1")}, {}},
      {"my own, under my user name", {New(10, "E1", "ana")}, {}},
      {"a new request of another's", {New(10, "E2", "E2")}, {}},
      {"a new request without reviewer", {New(10, "", "E2")}, {}},
      {"reassigned to me", {Moved(10, "E2", "E1", "E3")}, {10}},
      {"given a reviewer: me", {Moved(10, "", "E1", "E3")}, {10}},
      {"I took it myself", {Moved(10, "E2", "E1", "E1")}, {}},
      {"reassigned away from me", {Moved(10, "E1", "E2", "E3")}, {}},
      {"mine, another field changed", {Moved(10, "E1", "E1", "E2")}, {}},
      {"deleted", {Request(10, ChangeKind::kDelete, "E1", "", "E2")}, {}},
      {"the code in another case and blank-padded", {Moved(10, "E2", "e1  ", "E3")}, {10}},
      {"saved three times in a burst",
       {New(10, "E1", "E2"), Moved(10, "E1", "E1", "E2"), Moved(10, "E1", "E1", "E2")},
       {10}},
      {"to me and away again in a burst",
       {Moved(10, "E2", "E1", "E3"), Moved(10, "E1", "E2", "E3")},
       {}},
      {"away and back in a burst: it was mine",
       {Moved(10, "E1", "E2", "E3"), Moved(10, "E2", "E1", "E3")},
       {}},
      {"another gave it to me, then I changed it",
       {Moved(10, "E2", "E1", "E3"), Moved(10, "E1", "E1", "E1")},
       {10}},
      {"several requests, told in number order",
       {New(12, "E1", "E2"), Moved(11, "E2", "E1", "E2"), New(13, "E2", "E2")},
       {11, 12}},
      {"a response's notice", {response}, {}},
      {"notices may have been lost", {lost}, {}},
  };
  // The staff code E1 is matched against the reviewer, and both it and the user name ana against
  // the writer. One detector serves every case, so no burst may leave anything behind that changes
  // the result of the next.
  const host::AssignmentDetector detector{"E1", "ana"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detector.Take(c.burst), c.news);
  }
}

TEST(AssignmentDetectorTest, AUserWithoutStaffCodeIsNeverTheReviewer) {
  // An empty staff code equals the empty reviewer of an unassigned request. Both notices end with
  // reviewer "", and a plain comparison would report them.
  const host::AssignmentDetector detector{"", "ana"};
  EXPECT_TRUE(detector.Take({New(10, "", "E2"), Moved(11, "E2", "", "E2")}).empty());
}

TEST(AssignmentNoticesTest, AFewRequestsANoticeEachMoreOneThatCountsThem) {
  const std::vector<kd70::RequestAssignment> one = {{123, "E1", "Cliente Uno"}};
  EXPECT_EQ(
      host::AssignmentNotices(one),
      (std::vector<host::DeskNotice>{{"Solicitud asignada", "Solicitud 123 · Cliente Uno", 123}}));
  // With no client name the separator goes too, leaving just the number.
  const std::vector<kd70::RequestAssignment> unknown_client = {{9, "E1", ""}};
  EXPECT_EQ(host::AssignmentNotices(unknown_client).at(0).body, "Solicitud 9");

  std::vector<kd70::RequestAssignment> assigned;
  // Fills the list exactly to the limit, the largest size that still gives a notice for each
  // request. The texts checked below show that the limit is 3.
  for (int32_t number = 1; number <= static_cast<int32_t>(host::kNoticesEach); ++number) {
    assigned.push_back({number, "E1", "Cliente " + std::to_string(number)});
  }
  const std::vector<host::DeskNotice> each = host::AssignmentNotices(assigned);
  ASSERT_EQ(each.size(), host::kNoticesEach);
  EXPECT_EQ(each.back().body, "Solicitud 3 · Cliente 3");
  EXPECT_EQ(each.back().request, 3);

  // One past the limit: the four requests fold into a single notice, whose request field is that
  // of the first, 1.
  assigned.push_back({4, "E1", "Cliente 4"});
  EXPECT_EQ(host::AssignmentNotices(assigned),
            (std::vector<host::DeskNotice>{
                {"4 solicitudes nuevas asignadas", "Solicitudes 1, 2, 3 y 4", 1}}));
  // Brings the list to eight. The text names five numbers and counts the rest: 8 - 5 = 3.
  for (int32_t number = 5; number <= 8; ++number) {
    assigned.push_back({number, "E1", ""});
  }
  EXPECT_EQ(host::AssignmentNotices(assigned).at(0).body, "Solicitudes 1, 2, 3, 4, 5 y 3 más");
}

// The watch on a thread of its own, over requests in a real database.
class AssignmentWatchTest : public kd70_test::DeskDatabaseTest {
 protected:
  void SetUp() override {
    DeskDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    AddClient("C1", "Cliente Uno");
    AddClient("C2", "Distribuidora Sur");
  }
  void TearDown() override {
    if (watch_) {
      // Stop lets Run return. The thread must have ended before the fixture goes, because it works
      // on a plain pointer to the watch, and the callback uses the fixture's mutex_ and
      // delivered_.
      watch_->Stop();
      EXPECT_TRUE(rt::wait_thread_end(thread_, std::chrono::seconds(5)));
    }
    sqldb::close_thread_connection();
    DeskDatabaseTest::TearDown();
  }

  void AddClient(const std::string& code, const std::string& name) {
    // kd70::PRO is one record shared by all inserts, so it is cleared first; otherwise fields of
    // the client added before could end up in this row.
    kd70::Access().PRO.Clear();
    kd70::PRO.IDTERCERO = code;
    kd70::PRO.RAZONSOCIAL = name;
    ASSERT_EQ(kd70::Access().PRO.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  void AddRequest(int32_t number, const std::string& reviewer, const std::string& client) {
    kd70::Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = number;
    kd70::RSO.FECHACCIDENTE = *rt::Date::from_ymd(2026, 12, 26);
    kd70::RSO.REVISOR = reviewer;
    // The client need not exist: a request for C9, which has no row in PRO, is inserted all the
    // same.
    kd70::RSO.IDTERCERO = client;
    kd70::RSO.DESCRIPCION = "Requerimiento " + std::to_string(number);
    ASSERT_EQ(kd70::Access().RSO.Insert(), data::Level::kBenign) << data::last_error().message;
  }

  void StartWatch() {
    // Nothing is subscribed to change notices here. The test calls Take itself and so decides what
    // each batch holds, while the rows it inserts are what the watch reads from the database.
    watch_ = std::make_unique<host::AssignmentWatch>(
        "E1", "ana", [this](std::vector<kd70::RequestAssignment> assigned) {
          std::lock_guard lock(mutex_);
          delivered_.push_back(std::move(assigned));
          came_.notify_all();
        });
    thread_ = rt::start([watch = watch_.get()] { watch->Run(); }, 25000);
    ASSERT_NE(thread_, 0);
  }

  // The deliveries so far, once `count` came or a few seconds passed.
  std::vector<std::vector<kd70::RequestAssignment>> Delivered(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Returns as soon as enough deliveries are there. After five seconds it gives back what has
    // come, and the caller's size check fails if that is too few.
    came_.wait_for(lock, std::chrono::seconds(5), [&] { return delivered_.size() >= count; });
    return delivered_;
  }

  std::unique_ptr<host::AssignmentWatch> watch_;
  rt::ThreadNumber thread_ = 0;
  std::mutex mutex_;
  std::condition_variable came_;
  std::vector<std::vector<kd70::RequestAssignment>> delivered_;
};

TEST_P(AssignmentWatchTest, ABurstIsToldOnceWithTheClientsAsTheyStandNow) {
  // The rows are in place before any notice is given, because the notices only say which requests
  // to look at; the delivery is built from the rows as they stand.
  AddRequest(1, "E1", "C1");
  AddRequest(2, "E1", "C2");
  AddRequest(3, "E2", "C1");  // assigned to me, then away before the watch read it
  AddRequest(4, "E1", "C9");  // a client the desk does not know
  StartWatch();
  // Two batches within one burst; request 1 named three times.
  watch_->Take({New(1, "E1", "E2"), Moved(1, "E1", "E1", "E2"), Moved(3, "E2", "E1", "E3")});
  watch_->Take({Moved(2, "E3", "E1", "E3"), Moved(1, "E1", "E1", "E2"), New(4, "E1", "E2"),
                New(5, "E1", "E2")});  // 5: deleted since
  const auto delivered = Delivered(1);
  // Take was called twice, yet one delivery comes: batches that arrive close together are gathered
  // and told as one.
  ASSERT_EQ(delivered.size(), 1u);
  // The notices name 1, 3, 2, 4 and 5. Row 3 belongs to E2 and 5 has no row, which leaves 1, 2 and
  // 4, each once and in number order. The unknown client C9 gives an empty name but does not drop
  // request 4.
  EXPECT_EQ(delivered[0],
            (std::vector<kd70::RequestAssignment>{
                {1, "E1", "Cliente Uno"}, {2, "E1", "Distribuidora Sur"}, {4, "E1", ""}}));

  // My own save and a change of mine tell nothing; the next assignment is
  // a burst of its own.
  AddRequest(6, "E1", "C2");
  // Row 6 does belong to E1 in the database, so only the writer in its notice keeps it from being
  // told. Request 1 was E1's before the change and is no news either.
  watch_->Take({New(6, "E1", "E1"), Moved(1, "E1", "E1", "E2")});
  // Stored in lower case: it must still match staff code E1, and the delivery carries the code as
  // the row has it.
  AddRequest(7, "e1", "C2");
  watch_->Take({Moved(7, "E2", "e1", "E2")});
  const auto later = Delivered(2);
  ASSERT_EQ(later.size(), 2u);
  // Holds 7 alone, which also shows that 6 and 1 were not merely held back and told with the next
  // burst.
  EXPECT_EQ(later[1], (std::vector<kd70::RequestAssignment>{{7, "e1", "Distribuidora Sur"}}));
}

ZORVA_ON_BOTH_ENGINES(AssignmentWatchTest);

}  // namespace
}  // namespace host_test
