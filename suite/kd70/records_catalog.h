#pragma once

#include "suite/kd70/record_types.h"

namespace kd70 {

// A support type; its suffix is the extension of automatic document names.
struct TspRecord {
  Text<12> COD_SOPORTE;
  Text<60> DESCRIPCION;
  Text<10> SUFIJO;
};

// An application the desk supports.
struct AplRecord {
  Text<20> IDAPLICATIVO;
  Text<60> NOMBRE;
  Text<20> VERSION;
  Text<255> AYUDA;  // path of the application's help document
};

// A modification made to an application.
struct MdfRecord {
  Text<20> CODMDF;
  Text<20> IDAPLICATIVO;
  Text<255> DESCRIPCION;
  Date FECHA;
  Text<20> IDFUNCIONARIO;
  Text<1> ESTADO;  // "P" pending, "T" finished
};

// An update (release) of an application.
struct MtzRecord {
  Text<20> CODMTZ;
  Text<20> IDAPLICATIVO;
  Text<20> VERSION;
  Date FECHA;
  Text<255> DESCRIPCION;
};

// A proposal made to a client.
struct PptRecord {
  Text<20> CODPPT;
  Text<20> IDTERCERO;
  Text<255> DESCRIPCION;
  Date FECHA;
  int32_t VALOR = 0;
};

// A file installed with an application.
struct ArhRecord {
  Text<20> IDAPLICATIVO;
  Text<255> ARCHIVO;
  Text<20> VERSION;
  Text<255> DESTINO;
  Date FECHA;
};

// A process defined by the users ("Definidos por Usuario").
struct BatRecord {
  Text<20> CODBAT;
  Text<100> DESCRIPCION;
  Text<255> COMANDO;
  Text<20> IDAPLICATIVO;
};

}  // namespace kd70
