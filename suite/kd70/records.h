#pragma once

#include "suite/kd70/records_catalog.h"
#include "suite/kd70/records_parties.h"
#include "suite/kd70/records_security.h"
#include "suite/kd70/records_settings.h"
#include "suite/kd70/records_support.h"
#include "suite/kd70/table_list.h"

namespace kd70 {

// This thread's record buffer of each table: kd70::RSO.CODACCIDENTE. Each
// thread has its own; the records themselves live on the heap, so a thread
// started with a small stack carries only one reference per table.
#define KD70_DECLARE_BUFFER(PREFIX, RECORD) extern thread_local RECORD& PREFIX;
KD70_TABLES(KD70_DECLARE_BUFFER)
#undef KD70_DECLARE_BUFFER

}  // namespace kd70
