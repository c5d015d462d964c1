#pragma once

namespace zorva {

// zorva:SlcRSOrpta, "Consultar Requerimientos por Revisor": every request of
// the signed-in reviewer, solved or not, with its responses; read only.
void SlcRSOrpta();

}  // namespace zorva
