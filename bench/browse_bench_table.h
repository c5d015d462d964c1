#pragma once

// A table of articles for paging a browse: a number, a name, a group, a date
// and a note, numbered 1..n, kept between runs.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/dictionary.h"
#include "platform/data/file_manager.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/sql/connection.h"

namespace bench {

struct Article {
  int32_t CODIGO = 0;
  rt::Text<40> NOMBRE;
  int32_t GRUPO = 0;
  rt::Date FECHA;
  rt::Text<60> NOTA;
};

const data::Dictionary& ArticleDictionary();
// This thread's buffer and the table's file manager.
Article& ART();
data::FileManager& Articles();

// The articles' database on an engine, holding exactly `count` articles
// (made on first use); nothing when the engine is not available or the set
// could not be made (the reason is printed).
std::optional<std::string> PreparedArticles(sqldb::Engine engine, int64_t count);

}  // namespace bench
