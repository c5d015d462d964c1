#pragma once

namespace zorva {

// zorva:BrwRSOrpta, "Respuestas a Requerimientos por Revisor": the open
// requests of the reviewer in the request buffer, with their responses.
void BrwRSOrpta();

}  // namespace zorva
