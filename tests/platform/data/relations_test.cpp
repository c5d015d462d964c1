/*
 * Checks deleting, updating and opening through request_relations(), which treats a request
 * together with its responses and attachments. Attachments are deleted along with their request,
 * responses forbid the delete, and a new request number is carried to both. Each change is all or
 * nothing, whether the manager opens the transaction or works inside one of the caller's. The
 * tests that change data first fetch a request into the buffer, since that is the row the manager
 * acts on.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/data/desk_tables.h"

namespace {

using data::Level;
using desk::attachments;
using desk::request_relations;
using desk::requests;
using desk::responses;
using desk::RSO;
using desk::RSOA;

class Relations : public desk::DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    // A skip or a fatal failure in the base only ends the base's own function, so this one has to
    // stop by itself before it uses the database.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_request(1, 2026, 1, 1, 1, "E07", 1);
    add_request(2, 2026, 1, 1, 1, "E07", 1);
    for (int32_t request : {1, 2}) {
      for (const char* file : {"a.doc", "b.pdf"}) {
        attachments().Clear();
        RSOA().CODACCIDENTE = request;
        RSOA().ARCHIVO = file;
        ASSERT_EQ(attachments().Insert(), Level::kBenign);
      }
    }
    // Only request 2 has a response: request 1 can be deleted, request 2 cannot.
    add_response(2, 1, "3");
  }

  void select_request(int32_t number) {
    requests().Clear();
    RSO().CODACCIDENTE = number;
    ASSERT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kBenign);
  }
};

TEST_P(Relations, DeletingARequestTakesItsAttachmentsAlong) {
  select_request(1);
  ASSERT_EQ(request_relations().Delete(), Level::kBenign) << data::last_error().message;
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE CODACCIDENTE = 1"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 1"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 2"), 2);
}

TEST_P(Relations, ARequestWithResponsesIsNotDeleted) {
  select_request(2);
  EXPECT_EQ(request_relations().Delete(), Level::kFatal);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].code, data::ErrorCode::kRestricted);
  EXPECT_EQ(reporter.reports[0].message, "Existen registros relacionados: RSOS");
  // Nothing went: not the request, not the attachments cascaded before the refusal.
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE CODACCIDENTE = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 2"), 2);
  // The transaction the manager opened for the delete is closed after a refusal too.
  EXPECT_FALSE(connection().in_transaction());
}

TEST_P(Relations, InsideACallersTransactionARefusalUndoesOnlyItsOwnWork) {
  {
    sqldb::Transaction caller(connection(), sqldb::TxMode::kWrite);
    ASSERT_TRUE(caller.ok());
    // The caller's own work, done before the refused delete, must survive it and be committed.
    exec("UPDATE RSO SET REVISOR = 'F09' WHERE CODACCIDENTE = 1");
    select_request(2);
    EXPECT_EQ(request_relations().Delete(), Level::kFatal);
    EXPECT_TRUE(connection().in_transaction());
    // The commit succeeds only if the refusal left the outer transaction usable, having undone no
    // more than the delete's own steps.
    ASSERT_TRUE(caller.commit()) << connection().last_error().text;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 2"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE CODACCIDENTE = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE REVISOR = 'F09'"), 1);
  // Done inside the caller's transaction, it stays once the caller commits.
  {
    sqldb::Transaction caller(connection(), sqldb::TxMode::kWrite);
    select_request(1);
    ASSERT_EQ(request_relations().Delete(), Level::kBenign) << data::last_error().message;
    ASSERT_TRUE(caller.commit());
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 1"), 0);
  EXPECT_FALSE(connection().in_transaction());
}

TEST_P(Relations, ANewRequestNumberReachesItsChildren) {
  select_request(2);
  // The children still carry 2 at this point; the manager needs both the old number from the fetch
  // and the new one from the buffer to move them.
  RSO().CODACCIDENTE = 20;
  ASSERT_EQ(request_relations().Update(), Level::kBenign) << data::last_error().message;
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOS WHERE CODACCIDENTE = 20"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 20"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 2"), 0);
  // A plain change leaves the children alone.
  RSO().REVISOR = "F01";
  ASSERT_EQ(request_relations().Update(), Level::kBenign);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 20"), 2);
}

TEST_P(Relations, AFailedUpdateUndoesTheCascade) {
  select_request(2);
  // Request 1 exists, so the update of the parent fails. Had the cascade remained, request 2 would
  // have lost its response and both attachments to request 1.
  RSO().CODACCIDENTE = 1;  // taken
  EXPECT_EQ(request_relations().Update(), Level::kFatal);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOS WHERE CODACCIDENTE = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSOA WHERE CODACCIDENTE = 2"), 2);
}

TEST_P(Relations, OpeningIsCountedPerThreadWithTheRelatedFiles) {
  EXPECT_FALSE(request_relations().IsOpen());
  ASSERT_EQ(request_relations().Open(), Level::kBenign);
  ASSERT_EQ(request_relations().Open(), Level::kBenign);
  EXPECT_TRUE(responses().IsOpen());
  // Starts as true so that the false expected below must have been written by the other thread.
  bool open_elsewhere = true;
  std::thread([&] { open_elsewhere = request_relations().IsOpen(); }).join();
  EXPECT_FALSE(open_elsewhere);
  request_relations().Close();
  // Two opens and one close leave a count of one, so the files stay open until the second close.
  EXPECT_TRUE(request_relations().IsOpen());
  request_relations().Close();
  request_relations().Close();  // once too often: harmless
  EXPECT_FALSE(request_relations().IsOpen());
  // The related files opened along with the relation are closed with its last close.
  EXPECT_FALSE(responses().IsOpen());
}

ZORVA_ON_BOTH_ENGINES(Relations);

}  // namespace
