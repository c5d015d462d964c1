#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "suite/kd70/request_assignment.h"

namespace host {

// One notice for the desktop: its title, its text, and the request choosing
// it opens the reviewer browse at.
struct DeskNotice {
  std::string title;
  std::string body;
  int32_t request = 0;
  friend bool operator==(const DeskNotice&, const DeskNotice&) = default;
};

// Up to this many requests assigned at once get a notice each; more get one
// notice that counts them.
inline constexpr std::size_t kNoticesEach = 3;
// The requests a counting notice names by number.
inline constexpr std::size_t kNumbersNamed = 5;

// The notices for requests just assigned to the user, in their order:
// "Solicitud asignada" with "Solicitud 123 · Cliente" for each, or
// "N solicitudes nuevas asignadas" naming the first numbers, which opens at
// the first of them.
std::vector<DeskNotice> AssignmentNotices(const std::vector<kd70::RequestAssignment>& assigned);

}  // namespace host
