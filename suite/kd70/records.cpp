/*
 * Defines each table's per-thread buffer from the list that declares them.
 */
#include "suite/kd70/records.h"

namespace kd70 {

#define KD70_DEFINE_BUFFER(PREFIX, RECORD) thread_local RECORD PREFIX;
KD70_TABLES(KD70_DEFINE_BUFFER)
#undef KD70_DEFINE_BUFFER

}  // namespace kd70
