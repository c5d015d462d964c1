#pragma once

#include "platform/data/dictionary.h"

namespace kd70 {

// The schema version this program expects (see schema.h for the upgrades).
// 2: every table's rows carry their version (ZORVA_VERSION), which the
// upgrade adds to the tables of a version-1 database. 3: the indexes the
// desk's reports read by (reception and response times, final responses).
// 4: the requests received in a period and their final responses are read
// with their numbers from one index each (RSO_RECEPCION_NUMERO and
// RSOS_FINAL_PERIODO take the place of RSO_RECEPCION and RSOS_FINAL_FECHA).
// 5: the triggers that announce the writes of the lists' tables (and, on
// SQLite, their change log). 6: the indexes of the final responses hold those
// alone (RSOS_FINAL_PERIODO and RSOS_FINAL_RSO are made again).
// 7: the search index kept through a queue of the requests whose entry is
// due (search_queue.h): the triggers queue, a drain renews.
inline constexpr int kSchemaVersion = 7;

// Every table, key and relation of the suite's database. Built on first use,
// then only read, from any thread.
const data::Dictionary& Dictionary();

}  // namespace kd70
