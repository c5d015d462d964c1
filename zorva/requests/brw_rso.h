#pragma once

#include <cstdint>

namespace zorva {

// Request browse ("Requerimientos"): this year's open requests with the
// responses of the highlighted one; opens the request and response forms.
void BrwRSO();
// The request browse over one request, highlighted with its responses below,
// whatever the browse's year and solved settings say.
void BrwRSOAt(int32_t request);

}  // namespace zorva
