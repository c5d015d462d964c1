#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/atomic_file.h"
#include "platform/runtime/file_lock.h"
#include "platform/runtime/text_encoding.h"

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
  kNotOpenable,  // the file cannot be read (or is no file)
  kNotWritten,   // the new content could not be saved; the old file stands
};

struct PreparedBody {
  BodyOutcome outcome = BodyOutcome::kMissing;
  // The encoding the file was read in and written back in.
  rt::TextEncoding encoding = rt::TextEncoding::kUtf8;
  // The contact's name as the file now holds it (as UTF-8), and whether the
  // file's encoding made it differ from the name given.
  std::string contact_written;
  bool contact_approximated = false;
  std::string error;  // why it was not written, for the user
};

// Rewrites the body file at `file` for `request` and `contact` (UTF-8), lines
// ending in CR LF, in the encoding the file was read in: the template's own
// bytes are kept as they are, a UTF-8 byte-order mark stays first, and the
// contact's name is written in the file's encoding (see rt::encode_text for a
// character Windows-1252 lacks). The new content replaces the old at once
// (written beside it, then renamed over it), so a failure or a crash at any
// moment leaves the whole old template or the whole new body. `held` takes
// the file's lock, which the caller keeps until the mail service has read
// the body. `before_replace` runs between writing and replacing.
PreparedBody PrepareAssignmentBody(const std::filesystem::path& file, std::string_view contact,
                                   int32_t request, std::optional<rt::FileLock>& held,
                                   const rt::BeforeReplace& before_replace = {});

}  // namespace zorva
