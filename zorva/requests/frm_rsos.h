#pragma once

namespace zorva {

// The response form: adds, changes or shows one response (RSOS) of the
// request standing in this thread's RSO buffer. Exported as "ZORVA:FRMRSOS".
void FrmRSOS();

}  // namespace zorva
