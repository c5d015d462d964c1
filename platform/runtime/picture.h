#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime/clock_time.h"
#include "platform/runtime/date.h"

namespace rt {

// A value as a control shows it or a variable holds it. Texts are UTF-8.
using FieldValue = std::variant<std::monostate, std::int64_t, std::string, Date, ClockTime>;

enum class PictureKind { kText, kNumber, kDate, kTime };

// A display picture: how a value is written on screen and how typed input is read
// back. Understood forms:
//   @s<N>            a text of at most N characters (counted in characters)
//   @n<N>, @N<N>     a whole number of up to N digits (@N: blank when zero);
//                    a trailing "." or "-" variant is not used by the desk
//   @d6, @d06, @d6.  a date day/month/year; "0" zero-fills day and month,
//                    a trailing "." writes points instead of slashes
//   @t1, @t01, @t4   a time hh:mm (1) or hh:mm:ss (4); "0" zero-fills the hour
class Picture {
 public:
  // Nothing when `spec` is not one of the forms above.
  static std::optional<Picture> parse(std::string_view spec);

  PictureKind kind() const { return kind_; }
  // Characters of a text picture, digits of a number picture, 0 otherwise.
  int width() const { return width_; }
  const std::string& spec() const { return spec_; }

  // The screen text of a value. A null date or time (0) shows as blanks; a text
  // longer than the width is cut to it; a number that does not fit shows as "#".
  std::string format(const FieldValue& value) const;

  struct Refusal {
    std::string message;  // shown to the user, in Spanish
  };
  // Reads what the user typed. A blank entry is a null date/time, zero or empty
  // text. Input that does not parse (31.02.2024, 25:00, letters in a number, a
  // text longer than the width) is refused and the variable keeps its value.
  std::variant<FieldValue, Refusal> read(std::string_view typed) const;

 private:
  PictureKind kind_ = PictureKind::kText;
  int width_ = 0;
  bool zero_fill_ = false;
  bool points_ = false;
  bool blank_when_zero_ = false;
  int format_number_ = 0;  // 6 for dates; 1 or 4 for times
  std::string spec_;
};

}  // namespace rt
