#pragma once

#include <string>
#include <string_view>

namespace drav {

// The value of the user variable `name`. A variable read for the first time is
// created with `default_value`, `description` and `kind` (for example
// "Alfanumerica"), so an administrator finds it and can change it later; later
// reads return what is stored and change nothing. The variables are the
// installation's general ones: `scope` is 0 in every call of the suite and no
// other scope is kept. When the database cannot be read the failure goes to the
// error handler of the variables' table and the default is returned. This
// thread's VSV record keeps the values it had.
std::string LEERVSV(std::string_view name, int scope, std::string_view description,
                    std::string_view kind, std::string_view default_value);

// Stores `value` as the user variable `name`, creating it (with `description`
// and `kind`) when it is new. False when the database refused; the failure
// went to the error handler of the variables' table. This thread's VSV record
// keeps the values it had.
bool WriteUserVariable(std::string_view name, std::string_view description, std::string_view kind,
                       std::string_view value);

}  // namespace drav
