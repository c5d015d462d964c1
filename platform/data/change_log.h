#pragma once

// How the schema's triggers hand change notices to the watchers; internal to
// the data layer (change_notice.h is the interface).

#include <optional>
#include <string_view>

#include "platform/data/change_notice.h"

namespace data::detail {

// PostgreSQL: the channel the triggers NOTIFY is this followed by the
// tables' schema (sqldb::channel_of).
inline constexpr std::string_view kChangeChannel = "zorva_";
// SQLite: the table the triggers append to, (SEQ, NOTICE); the newest
// kChangeLogRows rows are kept.
inline constexpr std::string_view kChangeLog = "ZORVA_CHANGES";
inline constexpr int kChangeLogRows = 10000;

// A notice as the triggers write it, a JSON array:
//   [kind, table, [key…], version, {label: before…}, {label: after…}, user, program]
// with kind "I", "U" or "D"; ["*"] says anything may have changed. Nothing
// for a text that is no such array.
std::optional<ChangeNotice> parse_notice(std::string_view payload);

}  // namespace data::detail
