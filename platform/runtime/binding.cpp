/*
 * Turns a FieldValue into the text or bounded whole number that a bound variable's setter stores,
 * and answers false, with the output untouched, when it does not fit.
 */
#include "platform/runtime/binding.h"

#include <charconv>

namespace rt::binding_detail {

bool text_from(const FieldValue& value, std::string& out) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    out = *text;
    return true;
  }
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    out = std::to_string(*number);
    return true;
  }
  if (std::holds_alternative<std::monostate>(value)) {
    out.clear();
    return true;
  }
  return false;
}

// An empty value or blank text counts as 0 and still meets the range check, so with a min of 1 it
// is refused.
bool integer_from(const FieldValue& value, std::int64_t min, std::int64_t max, std::int64_t& out) {
  std::int64_t number = 0;
  if (const auto* held = std::get_if<std::int64_t>(&value)) {
    number = *held;
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    std::string_view digits = clip(*text);
    while (!digits.empty() && digits.front() == ' ') {
      digits.remove_prefix(1);
    }
    if (!digits.empty()) {
      auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // The number must reach the end of the text: "12x" parses as 12 but stops at the x and is
      // refused.
      if (error != std::errc{} || end != digits.data() + digits.size()) {
        return false;
      }
    }
  } else if (!std::holds_alternative<std::monostate>(value)) {
    return false;
  }
  if (number < min || number > max) {
    return false;
  }
  out = number;
  return true;
}

}  // namespace rt::binding_detail
