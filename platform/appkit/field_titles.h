#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace appkit {

// The names a window shows for fields: column headers, form prompts, order
// names. A field without a name of its own shows its label's name after the
// prefix ("IDTERCERO" of "PRO:IDTERCERO"). Labels compare without regard to
// case, as the dictionary's do.
class FieldTitles {
 public:
  FieldTitles() = default;
  FieldTitles(std::initializer_list<std::pair<std::string_view, std::string_view>> titles);

  void Set(std::string_view label, std::string_view title);
  // Takes every title `other` gives, over any this one had.
  void Add(const FieldTitles& other);
  std::string Of(std::string_view label) const;

 private:
  std::map<std::string, std::string, std::less<>> titles_;  // by upper-case label
};

}  // namespace appkit
