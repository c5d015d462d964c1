#pragma once

namespace zorva {

// zorva:BrwRSOrpta, "Respuestas a Requerimientos por Revisor": the open
// requests of the signed-in reviewer (the sign-in's staff code), with their
// responses.
void BrwRSOrpta();
// The same browse with request `request` highlighted (the row after it when
// it is no longer open); exported as ZORVA:BRWRSORPTA of the kind
// ZORVA_EXPORT_PROCEDURE_AT, which the host calls when the reviewer chooses
// the desktop's notice of a request assigned to them.
void BrwRSOrptaAt(long request);

}  // namespace zorva
