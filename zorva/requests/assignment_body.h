#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/atomic_file.h"

namespace zorva {

// The body file of the assignment e-mail is both the desk's template and the
// message: its lines stay, except the two this system manages, which are
// written anew on every send, the contact's name first and the request's
// number last.
inline constexpr std::string_view kContactLabel = "Usuario Brevindo :";
inline constexpr std::string_view kNumberLabel = "Numero de Asignacion :";

// The lines of the body for `request` and the contact named `contact`, from
// the existing lines: a line holding either label anywhere (in any case) is
// dropped, the rest lose their trailing blanks and keep their order.
std::vector<std::string> AssignmentBodyLines(const std::vector<std::string>& existing,
                                             std::string_view contact, int32_t request);

// The lines of a text file's content: CR LF or LF ends a line; a last line
// without an ending still counts.
std::vector<std::string> SplitLines(std::string_view content);

enum class BodyOutcome {
  kWritten,
  kMissing,      // no file at the path: nothing to prepare
  kNotOpenable,  // the file cannot be opened for reading and writing
  kNotWritten,   // the new content could not be saved; the old file stands
};

// Rewrites the body file at `file` for `request` and `contact`, lines ending in
// CR LF. The new content replaces the old at once (written beside it, then
// renamed over it), so a failure or a crash at any moment leaves the whole
// old template or the whole new body. `before_replace` runs between the two.
BodyOutcome PrepareAssignmentBody(const std::filesystem::path& file, std::string_view contact,
                                  int32_t request, const rt::BeforeReplace& before_replace = {});

}  // namespace zorva
