/*
 * Converts a notice's JSON text into a ChangeNotice, and a row buffer into the key texts that a
 * notice for that row would carry. parse_notice checks the array's shape before reading it, so a
 * payload it cannot use gives nullopt, not an exception. notice_key never sees the payload: its
 * texts match a notice's key only while both sides write values the same way.
 */
#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/data/change_log.h"
#include "platform/data/names.h"
#include "platform/data/sql_values.h"
#include "platform/data/table.h"
#include "platform/runtime/text.h"

namespace data {

namespace {

// A string loses its quotes, null becomes empty and anything else keeps its JSON spelling, so the
// number 1234 gives "1234".
std::string text_of(const nlohmann::json& value) {
  if (value.is_string()) {
    return value.get<std::string>();
  }
  if (value.is_null()) {
    return {};
  }
  return value.dump();
}

}  // namespace

const AnnouncedValue* ChangeNotice::value(std::string_view label) const {
  for (const AnnouncedValue& announced : values) {
    if (detail::iequal(announced.field, label)) {
      return &announced;
    }
  }
  return nullptr;
}

bool ChangeNotice::from_this_program() const {
  return writer.program == program_id();
}

std::vector<std::string> notice_key(const Table& table, const void* record) {
  std::vector<std::string> key;
  for (const KeyPart& part : table.primary().parts) {
    const Value value = table.fields()[part.field].get(record);
    if (const auto* number = std::get_if<int64_t>(&value)) {
      key.push_back(std::to_string(*number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      key.emplace_back(rt::clip(*text));
    } else if (const auto* date = std::get_if<rt::Date>(&value)) {
      key.push_back(detail::date_text(*date));
    } else if (const auto* time = std::get_if<rt::ClockTime>(&value)) {
      key.push_back(std::to_string(time->value()));
    } else if (const auto* stamp = std::get_if<DateTime>(&value)) {
      key.push_back(detail::datetime_text(*stamp));
    } else {
      key.emplace_back();
    }
  }
  return key;
}

namespace detail {

std::optional<ChangeNotice> parse_notice(std::string_view payload) {
  // With exceptions off, malformed JSON yields a discarded value, which the is_array() test below
  // then refuses.
  const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
  if (!json.is_array() || json.empty() || !json[0].is_string()) {
    return std::nullopt;
  }
  ChangeNotice notice;
  const std::string kind = json[0].get<std::string>();
  // ["*"] is enough here: a fresh notice is already kAnything with no table, and this returns
  // before the eight-element check.
  if (kind == "*") {
    return notice;
  }
  // The last two elements, the writer's, go unchecked because text_of accepts any JSON value.
  if (json.size() != 8 || !json[1].is_string() || !json[2].is_array() ||
      !json[3].is_number_integer() || !json[4].is_object() || !json[5].is_object()) {
    return std::nullopt;
  }
  if (kind == "I") {
    notice.kind = ChangeKind::kInsert;
  } else if (kind == "U") {
    notice.kind = ChangeKind::kChange;
  } else if (kind == "D") {
    notice.kind = ChangeKind::kDelete;
  } else {
    return std::nullopt;
  }
  notice.table = json[1].get<std::string>();
  for (const auto& part : json[2]) {
    notice.key.push_back(text_of(part));
  }
  notice.version = json[3].get<int64_t>();
  for (const auto& [label, before] : json[4].items()) {
    notice.values.push_back({label, text_of(before), {}});
  }
  for (const auto& [label, after] : json[5].items()) {
    // Joins both objects by label: "A" before and "B" after become one entry. A label found only
    // here, as on an insert, gets an entry with an empty before. The iterator is taken from insert
    // because the vector may have moved.
    auto known = std::find_if(notice.values.begin(), notice.values.end(),
                              [&](const AnnouncedValue& value) { return value.field == label; });
    if (known == notice.values.end()) {
      known = notice.values.insert(known, {label, {}, {}});
    }
    known->after = text_of(after);
  }
  notice.writer = {text_of(json[6]), text_of(json[7])};
  return notice;
}

}  // namespace detail
}  // namespace data
