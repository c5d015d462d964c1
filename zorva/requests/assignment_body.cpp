/*
 * Rewrites the body file of the assignment e-mail for one request while keeping the rest of its
 * template. PrepareAssignmentBody locks the file, reads it whole, checks that it may be written,
 * finds its encoding and replaces it in one step. The text passes through SplitLines and
 * AssignmentBodyLines as raw bytes in the file's own encoding, so the contact's name is encoded
 * before it joins them. The lock goes to the caller through `held` and outlives the call.
 */
#include "zorva/requests/assignment_body.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/runtime/text.h"

namespace zorva {
namespace {

// Both sides are put in upper case, and the labels are converted only once. Recognising the lines
// of the previous send is what keeps them from piling up.
bool IsManagedLine(std::string_view line) {
  static const std::string contact_label = rt::upper(kContactLabel);
  static const std::string number_label = rt::upper(kNumberLabel);
  const std::string upper = rt::upper(line);
  return upper.find(contact_label) != std::string::npos ||
         upper.find(number_label) != std::string::npos;
}

// A file the desk protected against writing is not rewritten behind its back
// (a rename would replace it all the same).
std::string WriteRefusal(const std::filesystem::path& file) {
  // Opened without creating or truncating, so the test leaves the content as it is.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return "No se puede escribir \"" + file.string() + "\": " + std::strerror(errno);
  }
  ::close(fd);
  return {};
}

}  // namespace

// "a\r\n\nb" gives "a", "" and "b". A final line end adds no empty line after it, and empty
// content gives no lines.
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
  // Room for the existing lines plus the contact's line and the number's line.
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

PreparedBody PrepareAssignmentBody(const std::filesystem::path& file, std::string_view contact,
                                   int32_t request, std::optional<rt::FileLock>& held,
                                   const rt::BeforeReplace& before_replace) {
  PreparedBody body;
  std::error_code error;
  // Returns with the default outcome, kMissing, and without touching `held`.
  if (!std::filesystem::exists(file, error)) {
    return body;
  }
  // The outcome is set ahead to what a failure in the coming steps would mean, so each early
  // return already carries the right one.
  body.outcome = BodyOutcome::kNotOpenable;
  if (!std::filesystem::is_regular_file(file, error)) {
    return body;
  }
  // Taken before reading, so that reading, rewriting and the caller's later use form one turn.
  held = rt::FileLock::acquire(file, &body.error);
  if (!held) {
    return body;
  }
  std::string content;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      return body;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
      return body;
    }
  }
  body.outcome = BodyOutcome::kNotWritten;
  body.error = WriteRefusal(file);
  if (!body.error.empty()) {
    return body;
  }

  body.encoding = rt::detect_encoding(content);
  std::string_view template_text = content;
  std::string next;
  if (body.encoding == rt::TextEncoding::kUtf8WithMark) {
    // The mark is taken off before splitting and put first in the new text; left in place, it
    // would end up behind the contact's line.
    template_text.remove_prefix(rt::kUtf8Mark.size());
    next = rt::kUtf8Mark;
  }
  const std::string_view name = rt::clip(contact);
  const rt::EncodedText encoded_name = rt::encode_text(name, body.encoding);
  // Decoded back from the bytes to be written, so it shows any letter the encoding replaced.
  body.contact_written = rt::decode_text(encoded_name.bytes, body.encoding);
  body.contact_approximated = encoded_name.approximated;
  for (const std::string& line :
       AssignmentBodyLines(SplitLines(template_text), encoded_name.bytes, request)) {
    next += line;
    next += "\r\n";
  }
  if (!rt::write_file_atomically(file, next, *held, &body.error, before_replace)) {
    return body;
  }
  body.outcome = BodyOutcome::kWritten;
  body.error.clear();
  return body;
}

}  // namespace zorva
