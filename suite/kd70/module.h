#pragma once

#include "platform/data/errors.h"
#include "suite/kd70/database_setting.h"
#include "suite/kd70/schema.h"

namespace kd70 {

// The data module's start, called with the host's error handler and settings
// (either may be null). A non-null handler is given to every file manager.
// When no database is chosen yet, the setting (database_setting.h) chooses it;
// the calling thread's connection then brings the schema up to date and
// renews the year indexes, and once that is done the search index's queue is
// drained in the background from then on (SearchQueueDrainer). Anything
// that fails is told to the handler (or to the file managers' handler
// already in force) as a file error; the level of that report is returned.
data::Level Init(data::ErrorReporter* errors, const SettingsSource* settings);

// The data module's end: the background drain stops (a batch under way is
// waited for), the file managers stop using the handler that Init gave them
// (the host destroys it after this), and the calling thread's connection is
// closed.
void Kill();

// Renews the year indexes when the year has turned since they were last
// made, on this thread's connection; cheap when it has not. Procedures that
// list this year's requests call it at opening.
data::Level KeepCurrentYear();

// True once Init or KeepCurrentYear has prepared the database (opened it,
// brought its schema up to date and made the year indexes); a failed start
// leaves it false until a later KeepCurrentYear succeeds.
bool DatabaseReady();

// While the database is prepared, `observer` is told, in words for the user,
// of each slow step (the year indexes' renewal), on the preparing thread.
// An empty observer stops the telling.
void ObservePreparation(Progress observer);

}  // namespace kd70
