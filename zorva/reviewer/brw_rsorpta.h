#pragma once

namespace zorva {

// zorva:BrwRSOrpta, "Respuestas a Requerimientos por Revisor": the open
// requests of the signed-in reviewer (the sign-in's staff code), with their
// responses.
void BrwRSOrpta();

}  // namespace zorva
