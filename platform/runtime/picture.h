#pragma once

#include <cstddef>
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
//   @s<N>            a text of at most N characters (counted in characters), N 1..255
//   @n<N>, @N<N>     a whole number of at most N characters, a leading "-" counting
//                    as one (@N: blank when zero); digits only, no grouping marks
//   @d6, @d06, @d6.  a date day/month/four-digit year; "0" zero-fills day and month,
//                    a trailing "." writes points instead of slashes
//   @t1, @t01, @t4   a time h:mm (1) or h:mm:ss (4); "0" zero-fills the hour
//
// What read() accepts (blanks around the entry are ignored everywhere):
//   text    any text of at most N characters once trailing blanks are removed
//   number  an optional "+" or "-" and decimal digits, at most N characters
//   date    day, month and year separated by "/", "." or "-" (one kind per
//           entry), day and month of one or two digits, year of four digits or of
//           two (00..79 is 2000..2079, 80..99 is 1980..1999); or six or eight
//           digits without separators: ddmmyy, ddmmyyyy. Years 1801..9999.
//   time    hours alone ("9"), h:mm or h:mm:ss with ":" or "." between the parts,
//           or three to six digits without separators (hmm, hhmm, hhmmss);
//           hours 0..23, minutes and seconds 0..59. Seconds are kept even where
//           the picture does not show them.
//   A blank entry is a null date or time (0), the number 0 or the empty text.
class Picture {
 public:
  // Nothing when `definition` is not one of the forms above.
  static std::optional<Picture> parse(std::string_view definition);

  PictureKind kind() const { return kind_; }
  // Characters of a text picture, of a number picture, 0 otherwise.
  int width() const { return width_; }
  const std::string& definition() const { return definition_; }

  // The same picture taking at least `characters` (texts and numbers; others
  // as they are): what an entry reads and shows when its variable holds wider
  // values than its picture. A text may then pass 255 characters.
  Picture widened(std::size_t characters) const;
  // A whole number of at most `characters` characters (at most 18).
  static Picture number(std::size_t characters);

  // The screen text of a value, without padding (the control aligns it). A null
  // date or time (0) and a zero under @N show as an empty text; a text longer than
  // the width is cut to it; a number that does not fit shows as "#" repeated to the
  // width. A date picture also takes a day serial and a time picture a clock value
  // held as a number; a text picture shows a number in decimal; a number picture
  // shows a text holding a number. Any other value shows as an empty text.
  std::string format(const FieldValue& value) const;

  struct Refusal {
    std::string message;  // shown to the user, in Spanish
  };
  // Reads what the user typed into a value of the picture's kind: a text, a
  // number (int64), a Date or a ClockTime. Input that does not parse (31.02.2024,
  // 25:00, letters in a number, a text longer than the width) is refused and the
  // caller keeps the variable's value; the message says what was expected (a
  // number, a date as dd/mm/aaaa, a time as hh:mm:ss, at most N characters).
  std::variant<FieldValue, Refusal> read(std::string_view typed) const;

 private:
  PictureKind kind_ = PictureKind::kText;
  int width_ = 0;
  bool zero_fill_ = false;
  bool points_ = false;
  bool blank_when_zero_ = false;
  int format_number_ = 0;  // 6 for dates; 1 or 4 for times
  std::string definition_;
};

}  // namespace rt
