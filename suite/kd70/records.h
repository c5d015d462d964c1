#pragma once

#include "suite/kd70/records_catalog.h"
#include "suite/kd70/records_parties.h"
#include "suite/kd70/records_security.h"
#include "suite/kd70/records_settings.h"
#include "suite/kd70/records_support.h"
#include "suite/kd70/table_list.h"

namespace kd70 {

// This thread's record buffer of each table: kd70::RSO.CODACCIDENTE. Each
// thread has its own. The records are small (a text keeps its characters on the
// heap; all buffers together take about 4 KB of a thread's static storage), so
// they are thread_local objects: a thread_local reference to a heap record
// would be read by other libraries before it is initialised, as g++ hoists that
// read above the initialisation call when optimising.
#define KD70_DECLARE_BUFFER(PREFIX, RECORD) extern thread_local RECORD PREFIX;
KD70_TABLES(KD70_DECLARE_BUFFER)
#undef KD70_DECLARE_BUFFER

}  // namespace kd70
