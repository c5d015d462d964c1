#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host::drive {

// The sign-in globals by the names scripts give them: "VLX.PROCESO" or
// "VLX:PROCESO", any case. VLX.USUARIO, VLX.IDFUSR, VLX.APLICACION,
// VLX.GRUPO, VLX.PROCESO, VLX.CNFOPCION, VLX.OCULTAARBOL, GLO.BOTON and
// GLO.CIAUSR are texts; the rights flags VLX.A_ADI, VLX.A_MOD, VLX.A_BOR and
// VLX.A_VERONLY read as 0 or 1.

// False when no text global has that name.
bool SetSignInGlobal(std::string_view name, std::string_view value);
// The global's value (texts without trailing blanks); nothing when there is
// no global of that name.
std::optional<std::string> SignInGlobal(std::string_view name);

}  // namespace host::drive
