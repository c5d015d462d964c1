/*
 * Turns a list of assigned requests into desktop notices, one each for a short list and a single
 * summary for a longer one.
 */
#include "suite/host/assignment_notices.h"

namespace host {

std::vector<DeskNotice> AssignmentNotices(const std::vector<kd70::RequestAssignment>& assigned) {
  std::vector<DeskNotice> notices;
  // An empty list leaves through here with no notices, so front() below has an element to return.
  if (assigned.size() <= kNoticesEach) {
    for (const kd70::RequestAssignment& request : assigned) {
      std::string body = "Solicitud " + std::to_string(request.request);
      if (!request.client.empty()) {
        body += " · " + request.client;
      }
      notices.push_back({"Solicitud asignada", std::move(body), request.request});
    }
    return notices;
  }
  std::string body = "Solicitudes ";
  for (std::size_t i = 0; i < assigned.size() && i < kNumbersNamed; ++i) {
    if (i > 0) {
      // The " y " goes only before the last request of the whole list: four give "1, 2, 3 y 4",
      // seven give "1, 2, 3, 4, 5 y 2 más".
      body += i + 1 == assigned.size() ? " y " : ", ";
    }
    body += std::to_string(assigned[i].request);
  }
  if (assigned.size() > kNumbersNamed) {
    body += " y " + std::to_string(assigned.size() - kNumbersNamed) + " más";
  }
  notices.push_back({std::to_string(assigned.size()) + " solicitudes nuevas asignadas",
                     std::move(body), assigned.front().request});
  return notices;
}

}  // namespace host
