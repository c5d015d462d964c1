#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/search_terms.h"
#include "platform/runtime/date.h"
#include "platform/sql/connection.h"

namespace kd70 {

enum class SearchState { kAny, kOpen, kSolved };

// What narrows a search besides its words; blanks and null dates narrow
// nothing. Codes compare without trailing blanks, the reviewer without case.
struct SearchFilters {
  std::string client = {};
  std::string reviewer = {};
  std::string application = {};
  std::string support_type = {};
  SearchState state = SearchState::kAny;
  rt::Date from = {};
  rt::Date to = {};
};

// Whether the words of private responses count, and show in snippets.
enum class PrivateResponses { kLeftOut, kSearched };

// One request found.
struct SearchHit {
  int32_t number = 0;
  rt::Date date;
  std::string client;    // the client's name
  std::string reviewer;  // the reviewer's code
  bool solved = false;   // it has a final response
  // Words around the best match, the matched words between « and ».
  std::string snippet;
  friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// Why a search failed: the database's message and the statement it refused.
struct SearchFailure {
  std::string text;
  std::string sql;
};

// A search matching more requests than this ranks its newest this many (by
// number, as the desk numbers requests in time): ranking every match of a
// common word would take a read of them all.
inline constexpr int64_t kSearchCandidates = 2000;

// What is asked: the words (Searchable()), the filters, whose responses
// count, and `limit` results from `offset`.
struct SearchAsked {
  data::SearchQuery query;
  SearchFilters filters = {};
  PrivateResponses with_private = PrivateResponses::kLeftOut;
  int64_t offset = 0;
  int limit = 30;
};

struct SearchPage {
  std::vector<SearchHit> hits;
  // More requests matched than were ranked.
  bool capped = false;
};

// The requests whose index entry holds every wanted term and no excluded one,
// best match first, newer requests first among equals. Every change saved
// before the search began counts, drained or still queued (PrepareSearch,
// search_queue.h). Every value is bound, never pasted. False with `failure`
// when the database refuses the search.
bool SearchRequests(sqldb::Connection& connection, const SearchAsked& asked, SearchPage& page,
                    SearchFailure& failure);
// The same on this thread's connection.
bool SearchRequests(const SearchAsked& asked, SearchPage& page, SearchFailure& failure);

}  // namespace kd70
