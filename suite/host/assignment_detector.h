#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/change_notice.h"

namespace host {

// Tells, from a burst of change notices of the request table (in commit
// order), which requests the signed-in staff member has just become the
// reviewer of through someone else's change: a new request with them as its
// reviewer, or a request whose reviewer was another (or none) and is now
// them. Each notice carries the reviewer before and after its change and
// who wrote it; a request named several times in a burst counts by its
// reviewer before the first and after the last, so one moved away and back
// is no news, and the change that made it theirs decides whose it was.
class AssignmentDetector {
 public:
  static constexpr const char* kReviewerField = "RSO:REVISOR";

  // `staff_code`: the signed-in user's (VLX.IDFUSR); `user`: their user
  // name (VLX.USUARIO). A change written under either, in any program, or
  // by this program, is their own.
  AssignmentDetector(std::string staff_code, std::string user);

  // The request numbers, in number order, each once.
  std::vector<int32_t> Take(const data::ChangeBatch& notices) const;
  const std::string& staff_code() const { return staff_code_; }

 private:
  bool Mine(const std::string& reviewer) const;
  bool Own(const data::ChangeNotice& notice) const;

  std::string staff_code_;
  std::string user_;
};

}  // namespace host
