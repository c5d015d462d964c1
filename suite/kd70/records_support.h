#pragma once

#include "suite/kd70/record_types.h"

namespace kd70 {

// A support request.
struct RsoRecord {
  int32_t CODACCIDENTE = 0;
  Date FECHACCIDENTE;
  ClockTime HORA;
  Text<20> RECEPTOR;
  Text<20> REVISOR;
  Text<20> IDAPLICATIVO;
  Text<255> DESCRIPCION;
  Text<20> IDTERCERO;
  Text<20> IDCONTACTO;
  Text<12> COD_SOPORTE;
  Text<1999> CODDOCTO;
  Text<2000> OBSERVACIONES;  // free notes of the desk; the module neither reads nor writes them
  Date FECHA_REQUERIMIENTO_DATE;
  ClockTime FECHA_REQUERIMIENTO_TIME;
  Date FECHA_CIERRE_DATE;
  ClockTime FECHA_CIERRE_TIME;
  uint8_t INDCERRADO = 0;  // 1 once closed; kept for the suite's reports
  int32_t ESTADO = 0;
  int32_t PRIORIDAD = 0;
};

// A response to a request, numbered 1, 2, 3, ... within it.
struct RsosRecord {
  int32_t CODACCIDENTE = 0;
  int32_t CNS = 0;
  Date FEC_SOL;
  ClockTime HORA_SOLUCION;
  Text<20> IDFUNCIONARIO;
  Text<12> TPSOLUCION;
  Text<8000> CODDOCTO;
  Text<20> CODMDF;
  Text<1999> CONCLUSION;
  Text<1> INDDEFINTIVA;  // "1" final, "2" waiting for the client, "3" waiting for the desk
  Date FECHA_RTA_DATE;
  ClockTime FECHA_RTA_TIME;
  int32_t TIEMPO = 0;
  Text<30> USUARIO;
  uint8_t PRIVADO = 0;
};

// A file attached to a request, or to one of its responses (CNS).
struct RsoaRecord {
  int32_t CODACCIDENTE = 0;
  int32_t CNS = 0;
  Text<255> ARCHIVO;
  Text<255> ORIGINAL;
};

// One assignment of a request to a reviewer.
struct RsohRecord {
  int32_t CNSRSOH = 0;
  int32_t CODACCIDENTE = 0;
  Text<20> IDCONTACTO;  // the reviewer's code, despite the name
  Date FECHA_DATE;
  ClockTime FECHA_TIME;
};

}  // namespace kd70
