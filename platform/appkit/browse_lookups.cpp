#include "platform/appkit/browse_lookups.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <type_traits>

namespace appkit {
namespace {

// Values of different kinds order by kind, as std::variant does; a date-time
// pair by its date, then its time.
bool value_less(const data::Value& x, const data::Value& y) {
  if (x.index() != y.index()) {
    return x.index() < y.index();
  }
  if (const auto* pair = std::get_if<data::DateTime>(&x)) {
    const auto& other = std::get<data::DateTime>(y);
    return std::tie(pair->date, pair->time) < std::tie(other.date, other.time);
  }
  return std::visit(
      [&](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, data::DateTime>) {
          return false;  // handled above
        } else {
          return held < std::get<T>(y);
        }
      },
      x);
}

bool less(const std::vector<data::Value>& a, const std::vector<data::Value>& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), value_less);
}

}  // namespace

bool BrowseLookups::AddressLess::operator()(const Address& a, const Address& b) const {
  if (a.file != b.file) {
    return std::less<const data::FileManager*>{}(a.file, b.file);
  }
  if (a.key != b.key) {
    return std::less<const data::Key*>{}(a.key, b.key);
  }
  return less(a.values, b.values);
}

void BrowseLookups::Note(data::FileManager& file, std::string_view key_name) {
  if (const data::Key* key = file.table().find_key(key_name)) {
    Note(file, *key);
  }
}

void BrowseLookups::Note(data::FileManager& file, const data::Key& key) {
  const auto& fields = file.table().fields();
  const void* buffer = file.buffer();
  Address address{&file, &key, {}};
  for (const data::KeyPart& part : key.parts) {
    address.values.push_back(fields[part.field].get(buffer));
  }
  if (rows_.find(address) != rows_.end()) {
    return;
  }
  auto& noted = noted_[{&file, &key}];
  if (std::find(noted.begin(), noted.end(), address.values) == noted.end()) {
    noted.push_back(std::move(address.values));
  }
}

void BrowseLookups::ReadNoted() {
  for (auto& [where, keys] : noted_) {
    auto [file, key] = where;
    std::vector<std::optional<std::vector<data::Value>>> answers;
    if (file->FetchMany(*key, keys, answers) != data::Level::kBenign) {
      continue;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i].size() != key->parts.size() ||
          std::any_of(keys[i].begin(), keys[i].end(),
                      [](const data::Value& v) { return data::is_null(v); })) {
        continue;  // not asked: fetched alone if the fill asks for it
      }
      Row row{answers[i] ? data::Level::kBenign : data::Level::kNotify,
              answers[i] ? std::move(*answers[i]) : std::vector<data::Value>{}};
      rows_.try_emplace(Address{file, key, std::move(keys[i])}, std::move(row));
    }
  }
  noted_.clear();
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
  Address address{&file, &key, {}};
  for (const data::KeyPart& part : key.parts) {
    address.values.push_back(fields[part.field].get(buffer));
  }
  if (const auto found = rows_.find(address); found != rows_.end()) {
    for (std::size_t i = 0; i < found->second.record.size(); ++i) {
      fields[i].set(buffer, found->second.record[i]);
    }
    return found->second.level;
  }
  Row row{file.TryFetch(key), {}};
  if (row.level == data::Level::kBenign) {
    for (const data::Field& field : fields) {
      row.record.push_back(field.get(buffer));
    }
  }
  if (row.level != data::Level::kFatal) {  // a failed read is tried again next time
    rows_.emplace(std::move(address), row);
  }
  return row.level;
}

}  // namespace appkit
