/*
 * Maps field labels to titles, upper-casing the label both when storing and when looking up so
 * that the two meet under one key.
 */
#include "platform/appkit/field_titles.h"

#include "platform/runtime/text.h"

namespace appkit {

FieldTitles::FieldTitles(
    std::initializer_list<std::pair<std::string_view, std::string_view>> titles) {
  for (const auto& [label, title] : titles) {
    Set(label, title);
  }
}

void FieldTitles::Set(std::string_view label, std::string_view title) {
  titles_[rt::upper(label)] = std::string(title);
}

void FieldTitles::Add(const FieldTitles& other) {
  for (const auto& [label, title] : other.titles_) {
    // Keys of another FieldTitles are already upper-case, so they are stored as they are.
    titles_[label] = title;
  }
}

std::string FieldTitles::Of(std::string_view label) const {
  if (const auto found = titles_.find(rt::upper(label)); found != titles_.end()) {
    return found->second;
  }
  // Only the first colon counts: "A:B:C" gives "B:C".
  const std::size_t colon = label.find(':');
  return std::string(colon == std::string_view::npos ? label : label.substr(colon + 1));
}

}  // namespace appkit
