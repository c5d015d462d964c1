#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd70 {

// A request's reviewer and its client's name, as the database holds them.
struct RequestAssignment {
  int32_t request = 0;
  std::string reviewer;  // without trailing blanks
  std::string client;    // the client's name; empty when the client is unknown
  friend bool operator==(const RequestAssignment&, const RequestAssignment&) = default;
};

// Those of `requests` that exist, with their reviewer and client, in number
// order; a deleted request is left out. One statement for up to a hundred
// numbers, all bound. Nothing, with `error` set, when the database fails.
std::optional<std::vector<RequestAssignment>> ReadAssignments(const std::vector<int32_t>& requests,
                                                              std::string& error);

// Whether `reviewer` names the staff member `staff_code`, as the reviewer
// windows compare them: in any case, trailing blanks aside. A blank code
// names no one.
bool SameStaff(std::string_view reviewer, std::string_view staff_code);

}  // namespace kd70
