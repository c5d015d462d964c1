#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/text.h"

namespace vlx {

// Whether `user` may run `procedure` of `application`: 1 may run, 0 may not.
// The user's own rights on the procedure count first; without them, those of the
// user's group. Unknown or inactive users, unknown applications and procedures,
// and a database that cannot be read all deny. Application and procedure names
// compare without regard to case. Sets VLX.A_ADI, VLX.A_MOD, VLX.A_BOR and
// VLX.A_VERONLY to the rights found (all 0 when denied).
int O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure);

// "1" when the procedure has control restrictions to read with LEERSCC, else "0".
std::string LEERSPR(std::string_view application, std::string_view procedure);

struct ControlRestriction {
  rt::Text<1> SCCNOEJEC;  // "1" not executable, "2" restricted on change, else free
  rt::Text<1> SCCVER;     // "D" disabled, otherwise hidden
  friend bool operator==(const ControlRestriction&, const ControlRestriction&) = default;
};

// The restriction of one control of a procedure for a group; both blank when it
// has none. The control's use-name compares without regard to case.
ControlRestriction LEERSCC(std::string_view application, std::string_view procedure,
                           std::string_view control, std::string_view group);

}  // namespace vlx
