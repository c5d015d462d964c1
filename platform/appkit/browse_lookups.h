#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/table.h"
#include "platform/data/value.h"

namespace appkit {

// The rows a browse's row fill looks up while it reads one page (the same
// staff member for many requests): each is read once per page, then copied
// into the buffer from memory. Rows noted before the fills (Note, from the
// browse's NoteRowLookups) are read together, one statement per table and
// key for the whole page; over a server every statement is a round trip, so
// a page of 30 requests costs three lookups instead of 90. The browse
// forgets them before every page it reads, so a refresh always sees the
// table as it is.
class BrowseLookups {
 public:
  // As FileManager::TryFetch: the row whose key fields equal the buffer's,
  // into the buffer; kNotify (the buffer as it was) when there is none.
  data::Level Fetch(data::FileManager& file, const data::Key& key);
  data::Level Fetch(data::FileManager& file, std::string_view key_name);
  // A fetch the page's fills will make: the key's values now in the file's
  // buffer (the buffer's other fields do not matter).
  void Note(data::FileManager& file, const data::Key& key);
  void Note(data::FileManager& file, std::string_view key_name);
  // Reads every row noted and not yet held, every table's statements at
  // once (data::FileManager::FetchTogether: one round trip over a server).
  // Rows a failure left unread are fetched one by one when asked for.
  void ReadNoted();
  void Clear() {
    rows_.clear();
    noted_.clear();
  }
  std::size_t size() const { return rows_.size(); }

 private:
  struct Row {
    data::Level level;
    std::shared_ptr<const data::StoredRow> row;  // null when not found
  };
  struct Address {
    const data::FileManager* file;
    const data::Key* key;
    std::vector<data::Value> values;
  };
  struct AddressLess {
    bool operator()(const Address& a, const Address& b) const;
  };
  // The address of the key's values now in the file's buffer, in probe_,
  // whose storage serves every note and fetch of a page.
  const Address& Probe(data::FileManager& file, const data::Key& key);

  std::map<Address, Row, AddressLess> rows_;
  Address probe_{nullptr, nullptr, {}};
  std::map<std::pair<data::FileManager*, const data::Key*>, std::vector<std::vector<data::Value>>>
      noted_;
};

}  // namespace appkit
