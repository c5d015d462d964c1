/*
 * Defines the ART table in a dictionary of its own and fills it with articles whose every value
 * follows from their number. PreparedArticles picks the database, ensures the schema and calls
 * Fill only when the table is empty. Fill writes through ART and Articles, which share one record
 * per thread: values set in the buffer are what Insert stores.
 */
#include "bench/browse_bench_table.h"

#include <cstdio>
#include <memory>

#include "bench/bench_targets.h"
#include "platform/data/field.h"
#include "platform/data/schema.h"
#include "platform/sql/thread_connection.h"

namespace bench {
namespace {

// Each thread gets its own record on first call, freed when the thread ends; a pointer to it must
// not be handed to another thread.
void* article_buffer() {
  thread_local const auto record = std::make_unique<Article>();
  return record.get();
}

int64_t CountArticles(sqldb::Connection& connection) {
  auto statement = connection.prepare("SELECT COUNT(*) FROM ART");
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    return -1;
  }
  return statement->column_int(0);
}

// Inserts articles 1..count through the file manager, in one transaction.
bool Fill(sqldb::Connection& connection, int64_t count) {
  // All the inserts share one write transaction, and only the commit at the end keeps them.
  // PreparedArticles relies on this, since it accepts a table that is either empty or complete.
  sqldb::Transaction transaction(connection, sqldb::TxMode::kWrite);
  if (!transaction.ok()) {
    return false;
  }
  Article& article = ART();
  for (int32_t code = 1; code <= count; ++code) {
    Articles().Clear();
    article.CODIGO = code;
    article.NOMBRE = "Articulo " + std::to_string(code);
    article.GRUPO = code % 97;
    // Days run from 1 to 28, so the date exists in every month and the result can be dereferenced
    // unchecked. Article 100,000 gets 2025-05-13: the remainders are 5, 4 and 12.
    article.FECHA = *rt::Date::from_ymd(2020 + code % 7, 1 + static_cast<unsigned>(code % 12),
                                        1 + static_cast<unsigned>(code % 28));
    article.NOTA = "Nota del articulo " + std::to_string(code);
    if (Articles().Insert() != data::Level::kBenign) {
      return false;
    }
    if (code % 10000 == 0) {
      std::fprintf(stderr, "\rbench: %d articles", code);
    }
  }
  std::fprintf(stderr, "\n");
  return transaction.commit();
}

}  // namespace

const data::Dictionary& ArticleDictionary() {
  // Built once, on first use, and never deleted, so references to its tables stay valid until the
  // program ends.
  static const data::Dictionary* built = [] {
    auto* d = new data::Dictionary(1);
    std::string error;
    data::TableDefinition articles{.prefix = "ART",
                                   .name = "ART",
                                   .fields = {data::field<&Article::CODIGO>("ART:CODIGO"),
                                              data::field<&Article::NOMBRE>("ART:NOMBRE"),
                                              data::field<&Article::GRUPO>("ART:GRUPO"),
                                              data::field<&Article::FECHA>("ART:FECHA"),
                                              data::field<&Article::NOTA>("ART:NOTA")},
                                   .keys = {{"ART:ARTLLAVE", {"ART:CODIGO"}, true}},
                                   .counter = {},
                                   .indexes = {}};
    if (d->add(std::move(articles), error) == nullptr) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
    }
    return d;
  }();
  return *built;
}

Article& ART() {
  return *static_cast<Article*>(article_buffer());
}

data::FileManager& Articles() {
  // One manager serves all threads. It is given the buffer function, not a record, because each
  // thread has its own.
  static data::FileManager manager(*ArticleDictionary().find_table("ART"), &article_buffer);
  return manager;
}

std::optional<std::string> PreparedArticles(sqldb::Engine engine, int64_t count) {
  std::optional<std::string> target = Target(engine, "zorva_browse_" + std::to_string(count));
  if (!target) {
    return std::nullopt;
  }
  sqldb::set_database(*target);
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    std::fprintf(stderr, "bench: %s\n", error.text.c_str());
    return std::nullopt;
  }
  std::string message;
  if (!data::ensure_schema(*connection, ArticleDictionary(), {}, error, message)) {
    std::fprintf(stderr, "bench: %s\n", message.c_str());
    return std::nullopt;
  }
  // A failed count gives -1 and ends in the mismatch message below, so nothing is inserted.
  const int64_t present = CountArticles(*connection);
  if (present == count) {
    return target;
  }
  if (present != 0) {
    std::fprintf(stderr, "bench: %s holds %lld articles, not %lld; empty it first\n",
                 target->c_str(), static_cast<long long>(present), static_cast<long long>(count));
    return std::nullopt;
  }
  if (!Fill(*connection, count)) {
    std::fprintf(stderr, "bench: filling the articles failed: %s\n",
                 connection->last_error().text.c_str());
    return std::nullopt;
  }
  return target;
}

}  // namespace bench
