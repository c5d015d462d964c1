#include "suite/kd70/records.h"

#include "suite/kd70/thread_record.h"

namespace kd70 {

#define KD70_DEFINE_BUFFER(PREFIX, RECORD) thread_local RECORD& PREFIX = ThreadRecord<RECORD>();
KD70_TABLES(KD70_DEFINE_BUFFER)
#undef KD70_DEFINE_BUFFER

}  // namespace kd70
