#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

namespace siblings {
class ModuleLife;
}

namespace drav {

// DRAV:INIT and DRAV:KILL: the host's error handler and settings manager (either
// may be null) in force for the user variables and SQL literals. The user
// variables report their database errors through the data module's file
// managers, which the host's INIT has already given its handler.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// What DRAV's INIT was given, as for the other sibling modules.
siblings::ModuleLife& Life();

}  // namespace drav
