#pragma once

#include <cstdint>

#include "platform/runtime/text.h"

namespace zorva {

// One node of the procedure tree, in display order.
struct QprcRecord {
  rt::Text<100> TEXTO;        // caption shown in the tree
  std::int32_t NORMALFG = 0;  // colours as 0x00BBGGRR; -1: the list's default
  std::int32_t NORMALBG = 0;
  std::int32_t SELECTEDFG = 0;
  std::int32_t SELECTEDBG = 0;
  std::int32_t ICONO = 0;  // icon number; 0: none
  std::int32_t LEVEL = 0;  // tree level; negative: shown collapsed
  std::uint8_t BOTON = 0;
  rt::Text<3> ORDEN;            // position, three digits with leading zeros
  rt::Text<255> PROCEDIMIENTO;  // upper-case procedure name, or a folder key ("?...")
  rt::Text<30> PROCESO;         // owning module
  rt::Text<30> MODULO;          // launch kind; only "SisSoporte" nodes are launched
};

}  // namespace zorva
