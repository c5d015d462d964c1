#pragma once

namespace zorva {

// Request form: inserts, changes or shows one row of RSO on the calling thread.
void FrmRSO();

}  // namespace zorva
