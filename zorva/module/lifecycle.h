#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

namespace zorva {

// Loading: once per process, before any other call (the host calls the
// export table's load entry right after opening the library). Builds the
// module-wide objects and sets the two references. A call while loaded does
// nothing.
void Load();
// Unloading: once per process, after the last call (the host calls the
// unload entry before closing the library). Ends and destroys the module-wide
// objects. Does nothing before Load or a second time.
void Unload();

// ZORVA:INIT: takes the host's error handler and settings manager (either may
// be null), gives the handler in force to every file manager of the data
// module and starts the sibling modules in their order with the arguments as
// received. Only the first call does anything, even after a KILL.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
// ZORVA:KILL: ends the sibling modules in the same order. Only the first call
// does anything; the module's own objects stay until unloading.
void KILL();

// The one-shot flags, never cleared.
bool Initialised();
bool Killed();

}  // namespace zorva
