#pragma once

namespace zorva {

// Request browse ("Requerimientos"): this year's open requests with the
// responses of the highlighted one; opens the request and response forms.
void BrwRSO();

}  // namespace zorva
