#include "zorva/requests/assignment_body.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/runtime/text.h"

namespace zorva {
namespace {

bool IsManagedLine(std::string_view line) {
  static const std::string contact_label = rt::upper(kContactLabel);
  static const std::string number_label = rt::upper(kNumberLabel);
  const std::string upper = rt::upper(line);
  return upper.find(contact_label) != std::string::npos ||
         upper.find(number_label) != std::string::npos;
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view content) {
  std::vector<std::string> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
  }
  return lines;
}

std::vector<std::string> AssignmentBodyLines(const std::vector<std::string>& existing,
                                             std::string_view contact, int32_t request) {
  std::vector<std::string> lines;
  lines.reserve(existing.size() + 2);
  lines.push_back(std::string(kContactLabel) + " " + std::string(rt::clip(contact)));
  for (const std::string& line : existing) {
    if (!IsManagedLine(line)) {
      lines.emplace_back(rt::clip(line));
    }
  }
  lines.push_back(std::string(kNumberLabel) + " " + std::to_string(request));
  return lines;
}

BodyOutcome PrepareAssignmentBody(const std::filesystem::path& file, std::string_view contact,
                                  int32_t request, const rt::BeforeReplace& before_replace) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    return BodyOutcome::kMissing;
  }
  std::string content;
  {
    // Opened for writing too, as only a file the desk may change is prepared.
    std::fstream probe(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!probe) {
      return BodyOutcome::kNotOpenable;
    }
    content.assign(std::istreambuf_iterator<char>(probe), std::istreambuf_iterator<char>());
    if (probe.bad()) {
      return BodyOutcome::kNotOpenable;
    }
  }
  std::string next;
  for (const std::string& line : AssignmentBodyLines(SplitLines(content), contact, request)) {
    next += line;
    next += "\r\n";
  }
  return rt::write_file_atomically(file, next, nullptr, before_replace) ? BodyOutcome::kWritten
                                                                        : BodyOutcome::kNotWritten;
}

}  // namespace zorva
