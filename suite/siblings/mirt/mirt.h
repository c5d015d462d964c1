#pragma once

namespace appkit {
class ErrorClass;
class INIClass;
}  // namespace appkit

// The support module's reference data: support types, requests, contacts.
namespace mirt {

// MIRT:INIT and MIRT:KILL: the host's error handler and settings manager
// (either may be null) for the module's windows.
void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings);
void KILL();

// The support types ("Tipos de Soporte"): registered here; with
// GlobalRequest 4 the chosen one stays in TSP.
void BRWTSP();
// The support types to look up or consult.
void SLCTSP();
// Every request ("Requerimientos General"), with its client's name; with
// GlobalRequest 4 the chosen one stays in RSO.
void SLCRSO();
// The clients' contacts, each with its client's name, opened at the contact
// whose key (client, contact) the caller left in PROT; with GlobalRequest 4
// the chosen one stays in PROT (and its client in PRO).
void SLCPROT();

}  // namespace mirt
