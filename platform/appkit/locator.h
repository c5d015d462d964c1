#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/data/field.h"
#include "platform/data/value.h"
#include "platform/runtime/window.h"

namespace appkit {

// Where a browse goes when the user types a value into its locator entry and
// accepts it: the first row whose order field is at or after that value. The
// field is the order's first one that no range fixes, so when the order
// changes the locator follows it.
class EntryLocator {
 public:
  explicit EntryLocator(rt::ControlId entry) : entry_(entry) {}
  rt::ControlId entry() const { return entry_; }

  // The entry's text as a value of `field`, read through the entry's picture.
  // Nothing when the entry is blank or holds no value of that field's kind.
  std::optional<data::Value> Target(const rt::Window& window, const data::Field& field) const;

 private:
  rt::ControlId entry_;
};

// Typing a character in the list itself steps to the first row whose order
// field (as above) is at or after it; typed again while the highlighted row already
// begins with it, to the next row that does.
class StepLocator {
 public:
  // Digits and letters; registered as alert keys while the list has the focus.
  static const std::vector<rt::KeyCode>& Keys();
  // The character a key types ('0'-'9', 'A'-'Z'), or nothing.
  static std::optional<char> CharOf(rt::KeyCode key);

  // The value to look for: the digit for a number, the letter for a text.
  // Nothing when the key types nothing that field can hold.
  std::optional<data::Value> Target(char typed, const data::Field& field) const;
  // True when the shown text of a row's field begins with the character
  // (letters without regard to case).
  static bool Begins(std::string_view shown, char typed);
};

}  // namespace appkit
