#pragma once

#include "suite/kd70/record_types.h"

namespace kd70 {

// A client.
struct ProRecord {
  Text<20> IDTERCERO;
  Text<200> RAZONSOCIAL;
  Text<20> NIT;
  Text<100> EMAIL;  // used when the contact has no address of their own
  Text<30> TELEFONO;
  Text<100> DIRECCION;
  Text<60> CIUDAD;
};

// A contact person of a client.
struct ProtRecord {
  Text<20> IDTERCERO;
  Text<20> IDCONTACTO;
  Text<160> NOMBRE;
  Text<100> EMAIL;
  Text<30> TELEFONO;
  Text<60> CARGO;
};

// An employee of the desk.
struct EmpRecord {
  Text<20> IDEMPLEADO;
  Text<160> APELLIDO;
  Text<160> NOMBRE;
  Text<100> EMAIL;
  Text<60> CARGO;
};

// A staff member (the alternative staff table of the desk).
struct FunRecord {
  Text<20> IDFUNCIONARIO;
  Text<20> IDDEPENDENCIA;
  Text<160> APELLIDOS;
  Text<160> NOMBRES;
  Text<100> EMAIL;
};

// A company using the suite.
struct CiaRecord {
  Text<20> IDCIA;
  Text<200> NOMBRE;
  Text<20> NIT;
  int32_t ESTADOINICIAL = 0;     // state of a new request
  int32_t PRIORIDADINICIAL = 0;  // priority of a new request
  Text<100> EMAIL;
};

}  // namespace kd70
