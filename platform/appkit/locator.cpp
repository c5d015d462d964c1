/*
 * Turns what the user types into the value a browse should search for. EntryLocator reads a whole
 * entry through its picture, while StepLocator maps a single key to a character and that to a
 * number or a text, depending on the field's type. Input that does not suit the field gives
 * nothing rather than a default value.
 */
#include "platform/appkit/locator.h"

#include <cctype>
#include <string>

#include "platform/appkit/browse_field.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace appkit {

std::optional<data::Value> EntryLocator::Target(const rt::Window& window,
                                                const data::Field& field) const {
  const std::string typed = window.text(entry_);
  if (rt::is_blank(typed)) {
    return std::nullopt;
  }
  // The clipped text stands in when the entry has no usable picture or the picture cannot read it.
  rt::FieldValue value = std::string(rt::clip(typed));
  if (const auto picture = rt::Picture::parse(window.control_description(entry_).picture)) {
    const auto read = picture->read(typed);
    if (const auto* parsed = std::get_if<rt::FieldValue>(&read)) {
      value = *parsed;
    }
  }
  return FieldValueOf(field, value);
}

// Built once, on first use; the codes of these keys equal their character codes, which CharOf
// relies on as well.
const std::vector<rt::KeyCode>& StepLocator::Keys() {
  static const std::vector<rt::KeyCode> keys = [] {
    std::vector<rt::KeyCode> all;
    for (rt::KeyCode key = '0'; key <= '9'; ++key) {
      all.push_back(key);
    }
    for (rt::KeyCode key = 'A'; key <= 'Z'; ++key) {
      all.push_back(key);
    }
    return all;
  }();
  return keys;
}

std::optional<char> StepLocator::CharOf(rt::KeyCode key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    return static_cast<char>(key);
  }
  return std::nullopt;
}

std::optional<data::Value> StepLocator::Target(char typed, const data::Field& field) const {
  // The cast matters, as isdigit is undefined for negative char values.
  const bool digit = std::isdigit(static_cast<unsigned char>(typed)) != 0;
  switch (field.type()) {
    case data::FieldType::kInteger:
    case data::FieldType::kByte:
      if (!digit) {
        return std::nullopt;
      }
      // '7' becomes the number 7, not its character code.
      return data::Value{std::int64_t{typed - '0'}};
    case data::FieldType::kText:
      return data::Value{std::string(1, typed)};
    default:
      return std::nullopt;
  }
}

bool StepLocator::Begins(std::string_view shown, char typed) {
  // Skips leading spaces, so a right-aligned "  42" begins with '4'; a text of spaces alone begins
  // with nothing.
  while (!shown.empty() && shown.front() == ' ') {
    shown.remove_prefix(1);
  }
  return !shown.empty() && std::toupper(static_cast<unsigned char>(shown.front())) ==
                               std::toupper(static_cast<unsigned char>(typed));
}

}  // namespace appkit
