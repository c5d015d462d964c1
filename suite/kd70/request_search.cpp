#include "suite/kd70/request_search.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/search_index.h"
#include "suite/kd70/search_queue.h"

namespace kd70 {
namespace {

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
// the indexed text, and how many candidates were ranked.
std::string HitColumns(const std::string& text, const std::string& ranked) {
  return "R.CODACCIDENTE, R.FECHACCIDENTE, COALESCE(P.RAZONSOCIAL, ''), R.REVISOR, "
         "CASE WHEN EXISTS (SELECT 1 FROM RSOS S WHERE S.CODACCIDENTE = R.CODACCIDENTE AND "
         "S.INDDEFINTIVA = '1') THEN 1 ELSE 0 END, " +
         text + ", " + ranked;
}

// The indexed text of the entry `entry` names.
std::string IndexedText(PrivateResponses with_private, const std::string& entry) {
  return with_private == PrivateResponses::kSearched
             ? entry + ".PUBLICO || ' ' || " + entry + ".PRIVADO"
             : entry + ".PUBLICO";
}

// FTS5 reads the matches newest first and stops at the candidates; only they
// are ranked, and only the page's rows are then read whole.
std::string SqliteSearch(const Narrowing& narrowing, PrivateResponses with_private) {
  return "SELECT " + HitColumns(IndexedText(with_private, "T"), "G.K") +
         " FROM (SELECT N, S, F, COUNT(*) OVER () AS K FROM (SELECT B.rowid AS N, "
         "bm25(RSO_BUSQUEDA) AS S, R.FECHACCIDENTE AS F FROM RSO_BUSQUEDA B JOIN RSO R ON "
         "R.CODACCIDENTE = B.rowid WHERE RSO_BUSQUEDA MATCH ?" +
         narrowing.sql + " ORDER BY B.rowid DESC LIMIT " + std::to_string(kSearchCandidates) +
         ") ORDER BY S, F DESC, N DESC LIMIT ? OFFSET ?) G "
         "JOIN RSO R ON R.CODACCIDENTE = G.N JOIN RSO_BUSQUEDA T ON T.rowid = G.N "
         "LEFT JOIN PRO P ON P.IDTERCERO = R.IDTERCERO ORDER BY G.S, G.F DESC, G.N DESC";
}

// --- PostgreSQL ---
//
// GIN gives a term's matches in no useful order, and reading every match of a
// common word from the table takes most of a second at a million requests.
// So a common word's candidates are looked for among the newest requests,
// read in number order, where they fill at once; the index serves words rare
// enough to be read whole, and a common word whose filters leave too few.
// While requests wait in the index's queue, each statement reads the index
// as PgCurrentSearchIndex gives it (the queued requests' entries worked out
// anew); with none it reads the stored entries alone.

// Words in at least this share of the requests are looked for among the
// newest ones, read in number order; rarer ones through the index.
constexpr double kCommonShare = 0.05;
// The most requests read in number order for one search.
constexpr int64_t kMostScanned = 60'000;

// Q holds the whole query, W its wanted terms alone. The one index is over
// every word of a request; for a user who may not see private responses it
// narrows by the wanted words and the public words decide, so a private word
// never excludes a request either.
std::string PgMatch(PrivateResponses with_private) {
  return with_private == PrivateResponses::kSearched ? "B.VEC_TODO @@ Q.Q"
                                                     : "B.VEC_TODO @@ Q.W AND B.VEC_PUBLICO @@ Q.Q";
}

constexpr const char* kPgQueries =
    "WITH Q AS (SELECT to_tsquery('zorva_es', ?) AS Q, to_tsquery('zorva_es', ?) AS W) ";

// The newest entries, read backwards through the key. With requests queued,
// the newest stored entries still current and the queued requests' entries
// are each ordered on their own, and the engine merges the two.
std::string PgNewest(const Narrowing& narrowing, PrivateResponses with_private, bool queued) {
  const std::string newest =
      queued ? "((SELECT CODACCIDENTE, VEC_PUBLICO, VEC_TODO FROM RSO_BUSQUEDA WHERE " +
                   std::string{kPgStoredCurrent} +
                   " ORDER BY CODACCIDENTE DESC LIMIT ?) UNION ALL (SELECT CODACCIDENTE, "
                   "VEC_PUBLICO, VEC_TODO FROM " +
                   PgQueuedEntries() + " E)) I"
             : "RSO_BUSQUEDA";
  return std::string{kPgQueries} + "SELECT B.CODACCIDENTE FROM Q, (SELECT CODACCIDENTE, " +
         "VEC_PUBLICO, VEC_TODO FROM " + newest +
         " ORDER BY CODACCIDENTE DESC LIMIT ?) B JOIN RSO R ON R.CODACCIDENTE = "
         "B.CODACCIDENTE WHERE " +
         PgMatch(with_private) + narrowing.sql + " ORDER BY B.CODACCIDENTE DESC LIMIT " +
         std::to_string(kSearchCandidates);
}

std::string PgIndexed(const Narrowing& narrowing, PrivateResponses with_private, bool queued) {
  return std::string{kPgQueries} + "SELECT B.CODACCIDENTE FROM Q, " +
         (queued ? PgCurrentSearchIndex() : "RSO_BUSQUEDA") +
         " B JOIN RSO R ON R.CODACCIDENTE = B.CODACCIDENTE WHERE " + PgMatch(with_private) +
         narrowing.sql;
}

// The page's rows carry their indexed text from the index as the search
// reads it, so the queued requests' texts are the ones worked out anew.
std::string PgPage(PrivateResponses with_private, bool queued) {
  const std::string vector =
      with_private == PrivateResponses::kSearched ? "B.VEC_TODO" : "B.VEC_PUBLICO";
  return "WITH Q AS (SELECT to_tsquery('zorva_es', ?) AS Q), "
         "G AS (SELECT B.CODACCIDENTE AS N, ts_rank(" +
         vector + ", Q.Q, 1) AS S, R.FECHACCIDENTE AS F, " + IndexedText(with_private, "B") +
         " AS T FROM Q, " +
         (queued ? PgCurrentSearchIndex("R.CODACCIDENTE = ANY (CAST(? AS integer[]))")
                 : "RSO_BUSQUEDA") +
         " B JOIN RSO R ON "
         "R.CODACCIDENTE = B.CODACCIDENTE WHERE B.CODACCIDENTE = ANY (CAST(? AS integer[])) "
         "ORDER BY S DESC, F DESC, N DESC LIMIT ? OFFSET ?) "
         "SELECT " +
         HitColumns("G.T", "0") +
         " FROM G JOIN RSO R ON R.CODACCIDENTE = G.N LEFT JOIN PRO P ON P.IDTERCERO = R.IDTERCERO "
         "ORDER BY G.S DESC, G.F DESC, G.N DESC";
}

std::string IntegerArray(const std::vector<int64_t>& numbers) {
  std::string out = "{";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    out += (i ? "," : "") + std::to_string(numbers[i]);
  }
  return out + "}";
}

// What a PostgreSQL search reads: whether requests were queued when it
// began (the index then read as PgCurrentSearchIndex).
struct PgRead {
  const SearchAsked& asked;
  const Narrowing& narrowing;
  bool queued;
};

// Runs one candidate statement, adding the numbers it gives; `scanned`, when
// not 0, is how many of the newest requests it reads (with requests queued,
// of the stored entries, then of those and the queued ones).
bool CollectNumbers(sqldb::Connection& connection, const std::string& sql, const PgRead& read,
                    int64_t scanned, std::vector<int64_t>& numbers, SearchFailure& failure) {
  const SearchAsked& asked = read.asked;
  const Narrowing& narrowing = read.narrowing;
  auto statement = connection.prepare(sql);
  if (!statement) {
    failure = {connection.last_error().text, sql};
    return false;
  }
  statement->bind_text(1, data::TsQueryExpression(asked.query));
  statement->bind_text(2, data::TsQueryExpression(asked.query, data::TermsTaken::kWanted));
  int mark = 3;
  if (scanned != 0 && read.queued) {
    statement->bind_int(mark++, scanned);
  }
  if (scanned != 0) {
    statement->bind_int(mark++, scanned);
  }
  for (const std::string& value : narrowing.values) {
    statement->bind_text(mark++, value);
  }
  sqldb::StepResult step;
  while ((step = statement->step()) == sqldb::StepResult::kRow) {
    numbers.push_back(statement->column_int(0));
  }
  if (step == sqldb::StepResult::kError) {
    failure = {statement->error().text, sql};
    return false;
  }
  return true;
}

// The elements of a PostgreSQL array as text ("{a,"b c",d}"); none for null.
std::vector<std::string> ArrayElements(std::string_view text) {
  std::vector<std::string> elements;
  if (text.size() < 2 || text.front() != '{') {
    return elements;
  }
  std::string element;
  bool quoted = false;
  for (std::size_t at = 1; at + 1 < text.size(); ++at) {
    const char c = text[at];
    if (quoted && c == '\\' && at + 2 < text.size()) {
      element += text[++at];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      elements.push_back(std::move(element));
      element.clear();
    } else {
      element += c;
    }
  }
  elements.push_back(std::move(element));
  return elements;
}

// The share of the requests holding every wanted term, as the statistics of
// the index's words tell it: a word too rare to be counted there gives 0.
double PgShare(sqldb::Connection& connection, const data::SearchQuery& query) {
  auto statement = connection.prepare(
      "SELECT CAST(most_common_elems AS text), CAST(most_common_elem_freqs AS text) FROM "
      "pg_stats WHERE schemaname = current_schema() AND tablename = 'rso_busqueda' AND "
      "attname = 'vec_todo'");
  if (!statement || statement->step() != sqldb::StepResult::kRow || statement->is_null(0)) {
    return 0;
  }
  const std::vector<std::string> words = ArrayElements(statement->column_text(0));
  const std::vector<std::string> shares = ArrayElements(statement->column_text(1));
  double share = 1;
  for (const data::SearchTerm& term : query.terms) {
    if (term.excluded) {
      continue;
    }
    for (std::size_t i = 0; i < term.words.size(); ++i) {
      const std::string wanted = data::FoldWord(term.words[i]);
      const bool prefix = term.prefix && i + 1 == term.words.size();
      double found = 0;
      for (std::size_t w = 0; w < words.size() && w < shares.size(); ++w) {
        if (prefix ? words[w].starts_with(wanted) : words[w] == wanted) {
          found += std::strtod(shares[w].c_str(), nullptr);
        }
      }
      share = std::min(share, std::min(found, 1.0));
    }
  }
  return share;
}

// The newest kSearchCandidates matching requests, newest first.
bool PgCandidates(sqldb::Connection& connection, const PgRead& read,
                  std::vector<int64_t>& candidates, SearchFailure& failure) {
  const PrivateResponses with_private = read.asked.with_private;
  if (const double share = PgShare(connection, read.asked.query); share >= kCommonShare) {
    const auto scanned =
        std::min(kMostScanned, static_cast<int64_t>(kSearchCandidates / share * 1.25));
    if (!CollectNumbers(connection, PgNewest(read.narrowing, with_private, read.queued), read,
                        scanned, candidates, failure)) {
      return false;
    }
    if (static_cast<int64_t>(candidates.size()) >= kSearchCandidates) {
      return true;
    }
    candidates.clear();
  }
  if (!CollectNumbers(connection, PgIndexed(read.narrowing, with_private, read.queued), read, 0,
                      candidates, failure)) {
    return false;
  }
  std::sort(candidates.begin(), candidates.end(), std::greater<>{});
  if (static_cast<int64_t>(candidates.size()) > kSearchCandidates) {
    candidates.resize(kSearchCandidates);
  }
  return true;
}

}  // namespace

bool SearchRequests(sqldb::Connection& connection, const SearchAsked& asked, SearchPage& page,
                    SearchFailure& failure) {
  page = {};
  failure = {};
  const Narrowing narrowing = NarrowingOf(asked.filters);
  const bool sqlite = connection.engine() == sqldb::Engine::kSqlite;
  bool queued = false;
  if (std::string message; !PrepareSearch(connection, queued, message)) {
    failure = {std::move(message), {}};
    return false;
  }
  const bool all = asked.with_private == PrivateResponses::kSearched;
  std::vector<int64_t> candidates;
  if (!sqlite && !PgCandidates(connection, {asked, narrowing, queued}, candidates, failure)) {
    return false;
  }
  if (!sqlite && candidates.empty()) {
    return true;
  }
  const std::string sql =
      sqlite ? SqliteSearch(narrowing, asked.with_private) : PgPage(asked.with_private, queued);
  auto statement = connection.prepare(sql);
  if (!statement) {
    failure = {connection.last_error().text, sql};
    return false;
  }
  int mark = 1;
  if (sqlite) {
    statement->bind_text(mark++, data::Fts5Expression(asked.query, all ? "" : "PUBLICO"));
    for (const std::string& value : narrowing.values) {
      statement->bind_text(mark++, value);
    }
  } else {
    statement->bind_text(mark++, data::TsQueryExpression(asked.query));
    // With requests queued, those worked out anew are the candidates among
    // them.
    const std::string numbers = IntegerArray(candidates);
    if (queued) {
      statement->bind_text(mark++, numbers);
    }
    statement->bind_text(mark++, numbers);
  }
  statement->bind_int(mark++, asked.limit);
  statement->bind_int(mark++, asked.offset);
  int64_t ranked = static_cast<int64_t>(candidates.size());
  sqldb::StepResult step;
  while ((step = statement->step()) == sqldb::StepResult::kRow) {
    SearchHit hit;
    hit.number = static_cast<int32_t>(statement->column_int(0));
    hit.date = ParseDate(statement->column_text(1));
    hit.client = std::string{rt::clip(statement->column_text(2))};
    hit.reviewer = std::string{rt::clip(statement->column_text(3))};
    hit.solved = statement->column_int(4) != 0;
    hit.snippet = data::MarkedSnippet(statement->column_text(5), asked.query);
    if (sqlite) {
      ranked = statement->column_int(6);
    }
    page.hits.push_back(std::move(hit));
  }
  if (step == sqldb::StepResult::kError) {
    failure = {statement->error().text, sql};
    page = {};
    return false;
  }
  page.capped = ranked >= kSearchCandidates;
  return true;
}

bool SearchRequests(const SearchAsked& asked, SearchPage& page, SearchFailure& failure) {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    page = {};
    failure = {error.text, {}};
    return false;
  }
  return SearchRequests(*connection, asked, page, failure);
}

}  // namespace kd70
