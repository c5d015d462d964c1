#include "platform/appkit/browse_lookups.h"

#include <algorithm>
#include <functional>

namespace appkit {

bool BrowseLookups::AddressLess::operator()(const Address& a, const Address& b) const {
  if (a.file != b.file) {
    return std::less<const data::FileManager*>{}(a.file, b.file);
  }
  if (a.key != b.key) {
    return std::less<const data::Key*>{}(a.key, b.key);
  }
  return a.values < b.values;
}

void BrowseLookups::Note(data::FileManager& file, std::string_view key_name) {
  if (const data::Key* key = file.table().find_key(key_name)) {
    Note(file, *key);
  }
}

const BrowseLookups::Address& BrowseLookups::Probe(data::FileManager& file, const data::Key& key) {
  const auto& fields = file.table().fields();
  const void* buffer = file.buffer();
  probe_.file = &file;
  probe_.key = &key;
  probe_.values.resize(key.parts.size());
  for (std::size_t i = 0; i < key.parts.size(); ++i) {
    probe_.values[i] = fields[key.parts[i].field].get(buffer);
  }
  return probe_;
}

void BrowseLookups::Note(data::FileManager& file, const data::Key& key) {
  const Address& address = Probe(file, key);
  if (rows_.find(address) != rows_.end()) {
    return;
  }
  // Repeated values are dropped when the rows are read.
  noted_[{&file, &key}].push_back(address.values);
}

void BrowseLookups::ReadNoted() {
  std::vector<data::ManyFetch> fetches;
  for (auto& [where, keys] : noted_) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    fetches.push_back({where.first, where.second, std::move(keys), {}, data::Level::kBenign, {}});
  }
  noted_.clear();
  data::FileManager::FetchTogether(fetches);
  for (data::ManyFetch& fetch : fetches) {
    if (fetch.level != data::Level::kBenign) {
      continue;  // fetched one by one when the fill asks for them
    }
    for (std::size_t i = 0; i < fetch.keys.size(); ++i) {
      if (std::any_of(fetch.keys[i].begin(), fetch.keys[i].end(),
                      [](const data::Value& v) { return data::is_null(v); })) {
        continue;  // not asked: fetched alone if the fill asks for it
      }
      const data::Level level = fetch.answers[i] ? data::Level::kBenign : data::Level::kNotify;
      rows_.try_emplace(Address{fetch.file, fetch.key, std::move(fetch.keys[i])},
                        Row{level, std::move(fetch.answers[i])});
    }
  }
}

data::Level BrowseLookups::Fetch(data::FileManager& file, std::string_view key_name) {
  const data::Key* key = file.table().find_key(key_name);
  if (key == nullptr) {
    return file.TryFetch(key_name);  // reports the unknown key as the file manager does
  }
  return Fetch(file, *key);
}

data::Level BrowseLookups::Fetch(data::FileManager& file, const data::Key& key) {
  const auto& fields = file.table().fields();
  void* buffer = file.buffer();
  if (const auto found = rows_.find(Probe(file, key)); found != rows_.end()) {
    if (found->second.row) {
      const std::vector<data::Value>& values = found->second.row->values;
      for (std::size_t i = 0; i < values.size(); ++i) {
        fields[i].set(buffer, values[i]);
      }
    }
    return found->second.level;
  }
  // TryFetch tells no handler, so nothing else uses the probe meanwhile.
  const data::Level level = file.TryFetch(key);
  std::shared_ptr<data::StoredRow> read;
  if (level == data::Level::kBenign) {
    read = std::make_shared<data::StoredRow>();
    read->values.reserve(fields.size());
    for (const data::Field& field : fields) {
      read->values.push_back(field.get(buffer));
    }
    read->version = file.RememberedVersion().value_or(0);
  }
  if (level != data::Level::kFatal) {  // a failed read is tried again next time
    rows_.emplace(probe_, Row{level, std::move(read)});
  }
  return level;
}

}  // namespace appkit
