#pragma once

#include "suite/kd70/record_types.h"

namespace kd70 {

// A user variable: a named setting an administrator can change.
struct VsvRecord {
  Text<60> NOMBRE;
  Text<100> DESCRIPCION;
  Text<20> TIPO;  // "Alfanumerica", ...
  Text<255> VALOR;
};

// A component version of the installation.
struct VcoRecord {
  Text<12> APLICACION;
  Text<60> VERSION;
  Date FECHA;
};

// A procedure's document.
struct DcmRecord {
  Text<60> DOCUMENTO;
  Text<12> APLICACION;
  Text<30> MODULO;
  Text<60> PROCEDIMIENTO;
  Text<255> ARCHIVO;
  Text<100> DESCRIPCION;
};

// A company's mail settings. The password is never stored here: CLAVEVAR
// names the environment variable, or CLAVEARCHIVO a file readable only by its
// owner, that holds it.
struct CemRecord {
  Text<20> IDCIA;
  Text<255> SERVIDOR;  // blank: messages go to the outbox folder
  int32_t PUERTO = 0;
  uint8_t TLS = 0;
  Text<100> USUARIO;
  Text<100> REMITENTE;
  Text<60> CLAVEVAR;
  Text<255> CLAVEARCHIVO;
  Text<255> BANDEJA;  // the outbox folder
};

}  // namespace kd70
