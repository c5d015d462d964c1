#include <sqlite3.h>

#include <string>

#include "platform/sql/engines.h"
#include "platform/sql/writer.h"

namespace sqldb::detail {

namespace {

// YEAR(date or timestamp text "YYYY-MM-DD…"): NULL for NULL or a text that is
// not a date, as the PostgreSQL function gives NULL for NULL.
void year_function(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = sqlite3_value_text(argv[0]);
  const int bytes = sqlite3_value_bytes(argv[0]);
  if (bytes < 5 || text[4] != '-') {
    sqlite3_result_null(context);
    return;
  }
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      sqlite3_result_null(context);
      return;
    }
    year = year * 10 + (text[i] - '0');
  }
  sqlite3_result_int(context, year);
}

// Upper case for ASCII and the Latin-1 letters (á é í ó ú ñ ü …), the same
// letters the runtime's upper() changes, so a condition built from an
// upper-cased value matches the column upper-cased by the database.
void upper_function(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = sqlite3_value_text(argv[0]);
  const int bytes = sqlite3_value_bytes(argv[0]);
  std::string out(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
        out[i + 1] = static_cast<char>(next - 0x20);
      }
      ++i;
    }
  }
  sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// ZORVA_WRITER(0): the staff code this process writes as; ZORVA_WRITER(1):
// the process's id. The change triggers read them at each write.
void writer_function(sqlite3_context* context, int, sqlite3_value** argv) {
  const std::string text = sqlite3_value_int(argv[0]) == 0 ? writer_user() : program_id();
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

int register_sqlite_functions(void* handle) {
  auto* db = static_cast<sqlite3*>(handle);
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  int rc = sqlite3_create_function_v2(db, "YEAR", 1, flags, nullptr, year_function, nullptr,
                                      nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_create_function_v2(db, "UPPER", 1, flags, nullptr, upper_function, nullptr,
                                    nullptr, nullptr);
  }
  if (rc == SQLITE_OK) {
    // Not deterministic: the user changes at a sign-in.
    rc = sqlite3_create_function_v2(db, "ZORVA_WRITER", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                                    writer_function, nullptr, nullptr, nullptr);
  }
  return rc;
}

}  // namespace sqldb::detail
