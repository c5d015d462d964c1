/*
 * Reduces a burst of change notices to the request numbers that ended up with the signed-in
 * reviewer through another writer. Take keeps the notices that have a single numeric key and a
 * reviewer value, and folds them in order into one Course per request. The verdict is given only
 * after the whole burst is folded, because a later notice can undo an earlier one. Nothing is kept
 * between calls, so each burst is judged on its own.
 */
#include "suite/host/assignment_detector.h"

#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "platform/runtime/text.h"
#include "suite/kd70/request_assignment.h"

namespace host {
namespace {

constexpr const char* kRequestTable = "RSO";

std::optional<int32_t> RequestOf(const data::ChangeNotice& notice) {
  if (notice.key.size() != 1) {
    return std::nullopt;
  }
  int32_t number = 0;
  const std::string& text = notice.key.front();
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole key: "12a" parses as 12 but stops at the a, so it is refused,
  // as is a number too large for int32_t.
  if (failure != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

const data::AnnouncedValue* ReviewerOf(const data::ChangeNotice& notice) {
  for (const data::AnnouncedValue& value : notice.values) {
    if (rt::upper(value.field) == AssignmentDetector::kReviewerField) {
      return &value;
    }
  }
  return nullptr;
}

// One request through a burst.
struct Course {
  bool mine_before = false;
  bool mine_after = false;
  bool made_mine_by_another = false;
};

}  // namespace

AssignmentDetector::AssignmentDetector(std::string staff_code, std::string user)
    : staff_code_(std::move(staff_code)), user_(std::move(user)) {}

bool AssignmentDetector::Mine(const std::string& reviewer) const {
  return kd70::SameStaff(reviewer, staff_code_);
}

bool AssignmentDetector::Own(const data::ChangeNotice& notice) const {
  return notice.from_this_program() || kd70::SameStaff(notice.writer.user, staff_code_) ||
         kd70::SameStaff(notice.writer.user, user_);
}

std::vector<int32_t> AssignmentDetector::Take(const data::ChangeBatch& notices) const {
  std::map<int32_t, Course> courses;
  for (const data::ChangeNotice& notice : notices) {
    if (notice.kind == data::ChangeKind::kAnything || rt::upper(notice.table) != kRequestTable) {
      continue;
    }
    const std::optional<int32_t> request = RequestOf(notice);
    const data::AnnouncedValue* reviewer = ReviewerOf(notice);
    if (!request || reviewer == nullptr) {
      continue;
    }
    // An insert has no earlier reviewer and a delete no later one, so that side counts as not
    // theirs.
    const bool before = notice.kind != data::ChangeKind::kInsert && Mine(reviewer->before);
    const bool after = notice.kind != data::ChangeKind::kDelete && Mine(reviewer->after);
    auto [course, first] = courses.try_emplace(*request);
    if (first) {
      course->second.mine_before = before;
    }
    // Only a step into their hands sets this, and a later step overrides it: assigned by another
    // (true), moved away, then taken back by the user (false) is no news.
    if (after && !before) {
      course->second.made_mine_by_another = !Own(notice);
    }
    course->second.mine_after = after;
  }
  std::vector<int32_t> news;
  for (const auto& [request, course] : courses) {
    if (course.mine_after && !course.mine_before && course.made_mine_by_another) {
      news.push_back(request);
    }
  }
  return news;
}

}  // namespace host
