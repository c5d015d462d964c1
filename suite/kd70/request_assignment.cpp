/*
 * Looks up the reviewer and client name of given requests on the calling thread's connection, and
 * compares reviewer codes with staff codes. The numbers are split into batches, each with its own
 * prepared statement, and the rows gather in one vector that is sorted at the end. A failure in
 * one batch drops the rows already read.
 */
#include "suite/kd70/request_assignment.h"

#include <algorithm>

#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"

namespace kd70 {
namespace {

constexpr std::size_t kNumbersPerStatement = 100;

sqldb::Connection* Connection(std::string& error) {
  sqldb::Error failure;
  sqldb::Connection* connection = sqldb::thread_connection(&failure);
  if (connection == nullptr) {
    error = failure.text;
  }
  return connection;
}

}  // namespace

std::optional<std::vector<RequestAssignment>> ReadAssignments(const std::vector<int32_t>& requests,
                                                              std::string& error) {
  std::vector<RequestAssignment> found;
  if (requests.empty()) {
    return found;
  }
  sqldb::Connection* connection = Connection(error);
  if (connection == nullptr) {
    return std::nullopt;
  }
  // 250 numbers make three statements, with 100, 100 and 50 marks.
  for (std::size_t first = 0; first < requests.size(); first += kNumbersPerStatement) {
    const std::size_t count = std::min(kNumbersPerStatement, requests.size() - first);
    // The left join keeps a request whose client has no PRO row; COALESCE then gives an empty name
    // instead of null.
    std::string sql =
        "SELECT R.CODACCIDENTE, R.REVISOR, COALESCE(P.RAZONSOCIAL, '') FROM RSO R "
        "LEFT JOIN PRO P ON P.IDTERCERO = R.IDTERCERO WHERE R.CODACCIDENTE IN (?";
    // Starts at 1 because the text above already holds the first mark.
    for (std::size_t i = 1; i < count; ++i) {
      sql += ", ?";
    }
    sql += ") ORDER BY R.CODACCIDENTE";
    auto statement = connection->prepare(sql);
    if (!statement) {
      error = connection->last_error().text;
      return std::nullopt;
    }
    for (std::size_t i = 0; i < count; ++i) {
      statement->bind_int(static_cast<int>(i + 1), requests[first + i]);
    }
    sqldb::StepResult step;
    while ((step = statement->step()) == sqldb::StepResult::kRow) {
      found.push_back({static_cast<int32_t>(statement->column_int(0)),
                       std::string{rt::clip(statement->column_text(1))},
                       std::string{rt::clip(statement->column_text(2))}});
    }
    // The loop also ends on an error, so the last step tells a complete result from a broken one.
    if (step == sqldb::StepResult::kError) {
      error = statement->error().text;
      return std::nullopt;
    }
  }
  // Each statement orders only its own batch, so batches given out of order need this sort.
  std::sort(found.begin(), found.end(), [](const RequestAssignment& a, const RequestAssignment& b) {
    return a.request < b.request;
  });
  return found;
}

bool SameStaff(std::string_view reviewer, std::string_view staff_code) {
  // Without the blank test, a blank code would match a request with no reviewer.
  return !rt::is_blank(staff_code) &&
         rt::upper(rt::clip(reviewer)) == rt::upper(rt::clip(staff_code));
}

}  // namespace kd70
