#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/keyed_rows.h"
#include "platform/data/table.h"

namespace appkit {

// The rows a browse's row fill looks up while it reads its pages (the same
// staff member for many requests): each is read once, then written into the
// buffer from memory. Rows noted before the fills (Note, from the browse's
// NoteRowLookups) are read together, one statement per table and key for the
// whole page (data::KeyedRows); over a server every statement is a round
// trip, so a page of 30 requests costs three lookups instead of 90. The
// browse starts every page it reads with NextPage: on SQLite the rows held
// serve it while the database is unchanged since they were read, else (and
// always on PostgreSQL) they are read again, so a refresh always sees the
// tables as they are.
class BrowseLookups {
 public:
  // As FileManager::TryFetch: the row whose key fields equal the buffer's,
  // into the buffer; kNotify (the buffer as it was) when there is none.
  data::Level Fetch(data::FileManager& file, const data::Key& key);
  data::Level Fetch(data::FileManager& file, std::string_view key_name);
  // The same for a fill that shows the row or blanks, as a fill that clears
  // the buffer, sets the key and fetches: the row into the buffer, else the
  // buffer cleared (FileManager::Clear). A row from memory leaves the file
  // remembering no row, as that Clear would. A failure is reported, as
  // FileManager::Fetch reports it.
  data::Level FetchOrClear(data::FileManager& file, std::string_view key_name);
  // A fetch the page's fills will make: the key's values now in the file's
  // buffer (the buffer's other fields do not matter).
  void Note(data::FileManager& file, const data::Key& key);
  void Note(data::FileManager& file, std::string_view key_name);
  // Reads every row noted and not yet held, every table's statements at
  // once (data::KeyedRows::ReadTogether: one round trip over a server).
  // Rows a failure left unread are fetched one by one when asked for.
  void ReadNoted();
  // A new page (KeyedRows::NextPage).
  void NextPage();
  // Forgets every row held: the next page reads them all again.
  void Clear();
  // Keys answered (a row or none) and held.
  std::size_t size() const;

 private:
  data::KeyedRows& RowsOf(data::FileManager& file, const data::Key& key);
  // The rows of the key the fills name; null when the table has none of that
  // name.
  data::KeyedRows* RowsNamed(data::FileManager& file, std::string_view key_name);

  // One per table and key the fills used.
  std::vector<std::unique_ptr<data::KeyedRows>> tables_;
  // The keys by the names the fills gave, found again by the name's text
  // (a page asks for them about 180 times).
  struct Named {
    const data::FileManager* file;
    std::string name;
    data::KeyedRows* rows;
  };
  std::vector<Named> named_;
};

}  // namespace appkit
