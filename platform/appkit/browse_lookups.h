#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/table.h"
#include "platform/data/value.h"

namespace appkit {

// The rows a browse's row fill looks up again and again while it reads one
// page (the same staff member for many requests): each is read once per
// page, then copied into the buffer from memory. Over a server every read
// is a round trip, so a page of 30 requests costs a few reads instead of
// 90. The browse forgets them before every page it reads, so a refresh
// always sees the table as it is.
class BrowseLookups {
 public:
  // As FileManager::TryFetch: the row whose key fields equal the buffer's,
  // into the buffer; kNotify (the buffer as it was) when there is none.
  data::Level Fetch(data::FileManager& file, const data::Key& key);
  data::Level Fetch(data::FileManager& file, std::string_view key_name);
  void Clear() { rows_.clear(); }
  std::size_t size() const { return rows_.size(); }

 private:
  struct Row {
    data::Level level;
    std::vector<data::Value> record;  // empty when not found
  };
  struct Address {
    const data::FileManager* file;
    const data::Key* key;
    std::vector<data::Value> values;
  };
  struct AddressLess {
    bool operator()(const Address& a, const Address& b) const;
  };
  std::map<Address, Row, AddressLess> rows_;
};

}  // namespace appkit
