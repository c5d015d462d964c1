#pragma once

#include "suite/kd70/record_types.h"

namespace kd70 {

// A user of the suite. CLAVE holds only a password hash (never the password).
struct UsrRecord {
  Text<30> USUARIO;
  Text<100> NOMBRE;
  Text<4> GRUPO;
  Text<30> IDFUSR;  // the staff code under which the user reviews requests
  Text<20> IDCIA;
  Text<128> CLAVE;
  Text<10> OCULTAARBOL;  // "1": the tree hides itself after a launch
  uint8_t ACTIVO = 0;
};

// A group of users; rights are given to groups.
struct GrpRecord {
  Text<4> GRUPO;
  Text<60> DESCRIPCION;
};

// A procedure known to the security, per application.
struct PrcRecord {
  Text<12> APLICACION;
  Text<60> PROCEDIMIENTO;
  Text<100> DESCRIPCION;
  Text<1> RESTRINGIDO;  // "1": its controls have restrictions
};

// A group's rights on a procedure of an application.
struct SprRecord {
  Text<12> APLICACION;
  Text<60> PROCEDIMIENTO;
  Text<4> GRUPO;
  uint8_t ACCESO = 0;
  uint8_t A_ADI = 0;
  uint8_t A_MOD = 0;
  uint8_t A_BOR = 0;
  uint8_t A_VERONLY = 0;
};

// A single user's rights on a procedure, taking precedence over the group's.
struct SpuRecord {
  Text<12> APLICACION;
  Text<60> PROCEDIMIENTO;
  Text<30> USUARIO;
  uint8_t ACCESO = 0;
  uint8_t A_ADI = 0;
  uint8_t A_MOD = 0;
  uint8_t A_BOR = 0;
  uint8_t A_VERONLY = 0;
};

// A restriction of one control of a procedure for a group.
struct SccRecord {
  Text<12> APLICACION;
  Text<60> PROCEDIMIENTO;
  Text<41> CONTROL;
  Text<4> GRUPO;
  Text<1> SCCNOEJEC;  // "1" not executable, "2" restricted on change
  Text<1> SCCVER;     // "D" disabled, otherwise hidden
};

}  // namespace kd70
