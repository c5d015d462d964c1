#pragma once

#include <cstdint>

namespace zorva {

// The fields a new request starts with, set in this thread's RSO buffer after
// the record manager has primed it (blank record, number drawn): the date and
// time of the request and of its reception from the runtime's clock, state and
// priority from the signed-in user's company (GLO:CIAUSR), application "NR".
// A company that is not found leaves whatever the CIA buffer holds.
void PrimeRequestFields();

// A new attachment row of a request, in this thread's RSOA buffer.
void PrimeRequestAttachment(int32_t request);
// A new attachment row of one of the request's responses.
void PrimeResponseAttachment(int32_t request, int32_t response);

}  // namespace zorva
