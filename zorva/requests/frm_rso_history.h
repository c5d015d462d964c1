#pragma once

namespace zorva {

// Records that the request standing in this thread's RSO buffer was just
// assigned to its reviewer: one RSOH row dated now, numbered by the table.
// Written at once, whatever the form does later; a refused row is dropped
// without a word, as the assignment itself stands in the request.
void AddAssignmentHistoryRow();

}  // namespace zorva
