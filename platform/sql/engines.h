#pragma once

// The two engines behind open(); internal to the database layer.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/sql/connection.h"

namespace sqldb::detail {

// Statement texts as keys of hashed maps, found by a string_view: the texts
// of a view's pages share long beginnings, which a sorted map would compare
// again at every level.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

std::unique_ptr<Connection> open_sqlite(std::string_view path, Error& error);
std::unique_ptr<Connection> open_postgres(std::string_view conninfo, Error& error);

// YEAR() and a UPPER() that knows the accented letters, for a SQLite handle.
int register_sqlite_functions(void* db);

// "?" parameters as PostgreSQL's "$1", "$2"…, leaving quoted texts, quoted
// names and comments alone. `count` receives the number of parameters.
std::string numbered_parameters(std::string_view sql, int& count);

}  // namespace sqldb::detail
