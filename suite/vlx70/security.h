#pragma once

#include <cstdint>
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

// The rights the last O_VERIFI on the calling thread found (all 0 before any and
// after a denial). The sign-in globals hold the last check made on any thread; a
// window that checks its access and later reads its rights reads these, so a
// check that another thread makes in between cannot change them.
struct ProcedureRights {
  uint8_t A_ADI = 0;
  uint8_t A_MOD = 0;
  uint8_t A_BOR = 0;
  uint8_t A_VERONLY = 0;
  int Sum() const { return A_ADI + A_MOD + A_BOR + A_VERONLY; }
  friend bool operator==(const ProcedureRights&, const ProcedureRights&) = default;
};
ProcedureRights ThreadRights();
// Puts back this thread's rights taken from ThreadRights, after a check whose
// answer must not replace them (the globals are the caller's to put back).
void RestoreThreadRights(const ProcedureRights& rights);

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
