#include "suite/kd70/request_search.h"

#include <charconv>
#include <cstdio>

#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"

namespace kd70 {
namespace {

constexpr const char* kMarkOpen = "«";
constexpr const char* kMarkClose = "»";

// The conditions the filters add, with their values in order.
struct Narrowing {
  std::string sql;
  std::vector<std::string> values;

  void Add(const std::string& condition, const std::string& value) {
    sql += " AND " + condition;
    values.push_back(value);
  }
};

std::string DateText(rt::Date date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", date.year(), date.month(), date.day());
  return buffer;
}

rt::Date ParseDate(std::string_view text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  if (text.size() < 10 || std::from_chars(text.data(), text.data() + 4, year).ec != std::errc{} ||
      std::from_chars(text.data() + 5, text.data() + 7, month).ec != std::errc{} ||
      std::from_chars(text.data() + 8, text.data() + 10, day).ec != std::errc{}) {
    return {};
  }
  return rt::Date::from_ymd(year, month, day).value_or(rt::Date{});
}

Narrowing NarrowingOf(const SearchFilters& filters) {
  Narrowing narrowing;
  if (!rt::is_blank(filters.client)) {
    narrowing.Add("R.IDTERCERO = ?", std::string{rt::clip(filters.client)});
  }
  if (!rt::is_blank(filters.reviewer)) {
    narrowing.Add("UPPER(R.REVISOR) = UPPER(?)", std::string{rt::clip(filters.reviewer)});
  }
  if (!rt::is_blank(filters.application)) {
    narrowing.Add("R.IDAPLICATIVO = ?", std::string{rt::clip(filters.application)});
  }
  if (!rt::is_blank(filters.support_type)) {
    narrowing.Add("R.COD_SOPORTE = ?", std::string{rt::clip(filters.support_type)});
  }
  if (!filters.from.is_null()) {
    narrowing.Add("R.FECHACCIDENTE >= ?", DateText(filters.from));
  }
  if (!filters.to.is_null()) {
    narrowing.Add("R.FECHACCIDENTE <= ?", DateText(filters.to));
  }
  const std::string solved =
      "EXISTS (SELECT 1 FROM RSOS S WHERE S.CODACCIDENTE = R.CODACCIDENTE AND S.INDDEFINTIVA = "
      "'1')";
  if (filters.state == SearchState::kOpen) {
    narrowing.sql += " AND NOT " + solved;
  } else if (filters.state == SearchState::kSolved) {
    narrowing.sql += " AND " + solved;
  }
  return narrowing;
}

// The columns every engine returns: number, date, client, reviewer, solved,
// snippet.
std::string HitColumns(const std::string& snippet) {
  return "R.CODACCIDENTE, R.FECHACCIDENTE, COALESCE(P.RAZONSOCIAL, ''), R.REVISOR, "
         "CASE WHEN EXISTS (SELECT 1 FROM RSOS S WHERE S.CODACCIDENTE = R.CODACCIDENTE AND "
         "S.INDDEFINTIVA = '1') THEN 1 ELSE 0 END, " +
         snippet;
}

std::string SqliteSearch(const Narrowing& narrowing, PrivateResponses with_private) {
  const std::string column = with_private == PrivateResponses::kSearched ? "-1" : "0";
  return "SELECT " +
         HitColumns("snippet(RSO_BUSQUEDA, " + column + ", '" + kMarkOpen + "', '" + kMarkClose +
                    "', '…', 16)") +
         " FROM RSO_BUSQUEDA B JOIN RSO R ON R.CODACCIDENTE = B.rowid "
         "LEFT JOIN PRO P ON P.IDTERCERO = R.IDTERCERO WHERE RSO_BUSQUEDA MATCH ?" +
         narrowing.sql +
         " ORDER BY bm25(RSO_BUSQUEDA), R.FECHACCIDENTE DESC, R.CODACCIDENTE DESC LIMIT ? OFFSET ?";
}

// The page is chosen first, so only its rows get a headline.
std::string PgSearch(const Narrowing& narrowing, PrivateResponses with_private) {
  const bool all = with_private == PrivateResponses::kSearched;
  const std::string vector = all ? "B.VEC_TODO" : "B.VEC_PUBLICO";
  const std::string text = all ? "B.PUBLICO || ' ' || B.PRIVADO" : "B.PUBLICO";
  return "WITH Q AS (SELECT to_tsquery('zorva_es', ?) AS Q), "
         "PAGINA AS (SELECT B.CODACCIDENTE, ts_rank(" +
         vector +
         ", Q.Q, 1) AS PUNTAJE FROM Q, RSO_BUSQUEDA B JOIN RSO R ON R.CODACCIDENTE = "
         "B.CODACCIDENTE "
         "WHERE " +
         vector + " @@ Q.Q" + narrowing.sql +
         " ORDER BY PUNTAJE DESC, R.FECHACCIDENTE DESC, R.CODACCIDENTE DESC LIMIT ? OFFSET ?) "
         "SELECT " +
         HitColumns("ts_headline('zorva_es', " + text + ", Q.Q, 'StartSel=" + kMarkOpen +
                    ", StopSel=" + kMarkClose +
                    ", MaxWords=16, MinWords=8, ShortWord=1, FragmentDelimiter=…')") +
         " FROM Q, PAGINA G JOIN RSO R ON R.CODACCIDENTE = G.CODACCIDENTE "
         "JOIN RSO_BUSQUEDA B ON B.CODACCIDENTE = G.CODACCIDENTE "
         "LEFT JOIN PRO P ON P.IDTERCERO = R.IDTERCERO "
         "ORDER BY G.PUNTAJE DESC, R.FECHACCIDENTE DESC, R.CODACCIDENTE DESC";
}

}  // namespace

bool SearchRequests(sqldb::Connection& connection, const data::SearchQuery& query,
                    const SearchFilters& filters, PrivateResponses with_private, int64_t offset,
                    int limit, std::vector<SearchHit>& hits, SearchFailure& failure) {
  hits.clear();
  failure = {};
  const Narrowing narrowing = NarrowingOf(filters);
  const bool sqlite = connection.engine() == sqldb::Engine::kSqlite;
  const std::string sql =
      sqlite ? SqliteSearch(narrowing, with_private) : PgSearch(narrowing, with_private);
  auto statement = connection.prepare(sql);
  if (!statement) {
    failure = {connection.last_error().text, sql};
    return false;
  }
  int mark = 1;
  statement->bind_text(
      mark++, sqlite ? data::Fts5Expression(
                           query, with_private == PrivateResponses::kSearched ? "" : "PUBLICO")
                     : data::TsQueryExpression(query));
  for (const std::string& value : narrowing.values) {
    statement->bind_text(mark++, value);
  }
  statement->bind_int(mark++, limit);
  statement->bind_int(mark++, offset);
  sqldb::StepResult step;
  while ((step = statement->step()) == sqldb::StepResult::kRow) {
    SearchHit hit;
    hit.number = static_cast<int32_t>(statement->column_int(0));
    hit.date = ParseDate(statement->column_text(1));
    hit.client = std::string{rt::clip(statement->column_text(2))};
    hit.reviewer = std::string{rt::clip(statement->column_text(3))};
    hit.solved = statement->column_int(4) != 0;
    hit.snippet = std::string{statement->column_text(5)};
    hits.push_back(std::move(hit));
  }
  if (step == sqldb::StepResult::kError) {
    failure = {statement->error().text, sql};
    hits.clear();
    return false;
  }
  return true;
}

bool SearchRequests(const data::SearchQuery& query, const SearchFilters& filters,
                    PrivateResponses with_private, int64_t offset, int limit,
                    std::vector<SearchHit>& hits, SearchFailure& failure) {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    hits.clear();
    failure = {error.text, {}};
    return false;
  }
  return SearchRequests(*connection, query, filters, with_private, offset, limit, hits, failure);
}

}  // namespace kd70
