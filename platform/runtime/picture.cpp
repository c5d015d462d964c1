/*
 * Parses display pictures such as "@n14" or "@d06" and applies them in both directions: format()
 * turns a stored value into text, and read() turns typed text into a value or a Spanish refusal.
 * parse() settles the kind, width and fill options once, and the other methods branch on them. The
 * helpers read numbers, dates and times from views of the caller's text and answer with nothing
 * when the form is wrong. Whether a well-formed date or time exists is left to Date::from_ymd and
 * ClockTime::from_hms.
 */
#include "platform/runtime/picture.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/runtime/text.h"

namespace rt {
namespace {

// Wider numbers would not fit a 64-bit value with its sign.
constexpr int kMaxNumberWidth = 18;
constexpr int kMaxTextWidth = 255;

// Works for any char value, including the negative ones that bytes of accented letters can have,
// which std::isdigit must not be given.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool all_digits(std::string_view s) {
  if (s.empty()) {
    return false;
  }
  for (char c : s) {
    if (!is_digit(c)) {
      return false;
    }
  }
  return true;
}

// Callers pass a few digits, already checked. On overflow std::from_chars would leave the result
// at 0, so a length test has to come before this call, not after.
int to_int(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Splits "a<sep>b<sep>c" on whichever one of `separators` the text uses first;
// a second kind of separator in the same text makes it unreadable.
std::optional<std::vector<std::string_view>> split_parts(std::string_view s,
                                                         std::string_view separators) {
  const auto at = s.find_first_of(separators);
  if (at == std::string_view::npos) {
    // No separator gives one part, the whole text. read_time() relies on this for a bare hour;
    // read_date() refuses it by the count.
    return std::vector<std::string_view>{s};
  }
  const char sep = s[at];
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Goes one step past the end so that the last part is closed like the others. Neighbouring
  // separators give an empty part, as in "1//24", which the callers' digit and length checks
  // refuse.
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    } else if (separators.find(s[i]) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  return parts;
}

std::string two_digits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

int expand_year(std::string_view digits) {
  const int year = to_int(digits);
  if (digits.size() == 2) {
    // Two digits mean 1980 to 2079: "79" is 2079 and "80" is 1980. The digit count decides, so
    // "0024" stays the year 24.
    return year < 80 ? 2000 + year : 1900 + year;
  }
  return year;
}

std::optional<Date> read_date(std::string_view s) {
  std::string_view day, month, year;
  // Without separators the length decides: "311224" and "31122024" are both 31 December 2024.
  // Other lengths fall through to split_parts(), come back as one part and are refused.
  if (all_digits(s) && (s.size() == 6 || s.size() == 8)) {
    day = s.substr(0, 2);
    month = s.substr(2, 2);
    year = s.substr(4);
  } else {
    const auto parts = split_parts(s, "/.-");
    if (!parts || parts->size() != 3) {
      return std::nullopt;
    }
    day = (*parts)[0];
    month = (*parts)[1];
    year = (*parts)[2];
    // Day and month may have a single digit, as in "1/2/24", but a year of one or three digits is
    // refused.
    if (!all_digits(day) || !all_digits(month) || !all_digits(year) || day.size() > 2 ||
        month.size() > 2 || (year.size() != 2 && year.size() != 4)) {
      return std::nullopt;
    }
  }
  return Date::from_ymd(expand_year(year), static_cast<unsigned>(to_int(month)),
                        static_cast<unsigned>(to_int(day)));
}

std::optional<ClockTime> read_time(std::string_view s) {
  // The defaults let a bare hour stand for the full hour: "9" is read as 9:00:00.
  std::string_view hours, minutes = "0", seconds = "0";
  if (all_digits(s) && s.size() >= 3) {
    if (s.size() > 6) {
      return std::nullopt;
    }
    // hmm, hhmm, hhmmss: the minutes (and seconds) are always the last two digits.
    const std::size_t tail = s.size() >= 5 ? 4 : 2;
    // "930" has a tail of 2 and splits into 9 and 30; "93015" has a tail of 4 and splits into 9,
    // 30 and 15.
    hours = s.substr(0, s.size() - tail);
    minutes = s.substr(s.size() - tail, 2);
    if (tail == 4) {
      seconds = s.substr(s.size() - 2);
    }
  } else {
    const auto parts = split_parts(s, ":.");
    if (!parts || parts->size() > 3) {
      return std::nullopt;
    }
    hours = (*parts)[0];
    if (parts->size() > 1) {
      minutes = (*parts)[1];
    }
    if (parts->size() > 2) {
      seconds = (*parts)[2];
    }
    // After a separator two digits are required, so "9:5" is refused instead of being taken for
    // 9:05 or 9:50.
    if (parts->size() > 1 && minutes.size() != 2) {
      return std::nullopt;
    }
    if (parts->size() > 2 && seconds.size() != 2) {
      return std::nullopt;
    }
  }
  if (!all_digits(hours) || hours.size() > 2 || !all_digits(minutes) || !all_digits(seconds)) {
    return std::nullopt;
  }
  return ClockTime::from_hms(to_int(hours), to_int(minutes), to_int(seconds));
}

// An optional sign and digits; leading zeros do not count against the width.
bool is_integer_text(std::string_view s) {
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    s.remove_prefix(1);
  }
  return all_digits(s);
}

std::size_t significant_digits(std::string_view s) {
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    s.remove_prefix(1);
  }
  const auto first = s.find_first_not_of('0');
  // A text of zeros still counts as one digit: "000" gives 1 and "-0042" gives 2.
  return first == std::string_view::npos ? 1 : s.size() - first;
}

std::optional<std::int64_t> read_integer(std::string_view s) {
  // At most 18 significant digits reach the conversion, and any such number fits a 64-bit value
  // with either sign, so the conversion and the negation below cannot overflow.
  if (!is_integer_text(s) || significant_digits(s) > kMaxNumberWidth) {
    return std::nullopt;
  }
  const bool negative = s.front() == '-';
  // std::from_chars does not accept "+", so the sign is taken off here and a minus is applied to
  // the finished value.
  if (s.front() == '-' || s.front() == '+') {
    s.remove_prefix(1);
  }
  const auto first = s.find_first_not_of('0');
  s = first == std::string_view::npos ? std::string_view{"0"} : s.substr(first);
  std::int64_t value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return negative ? -value : value;
}

}  // namespace

// Never narrows, and leaves dates and times as they are. For 25 characters "@s10" becomes 25 wide,
// but "@n14" stops at 18. Only the width changes; the definition text stays as it was.
Picture Picture::widened(std::size_t characters) const {
  Picture wider = *this;
  if ((kind_ == PictureKind::kText || kind_ == PictureKind::kNumber) &&
      characters > static_cast<std::size_t>(width_)) {
    const std::size_t most =
        kind_ == PictureKind::kNumber ? static_cast<std::size_t>(kMaxNumberWidth) : characters;
    wider.width_ = static_cast<int>(std::min(characters, most));
  }
  return wider;
}

Picture Picture::number(std::size_t characters) {
  Picture p;
  p.kind_ = PictureKind::kNumber;
  // Zero characters give width 1 and 25 give 18, so the definition built below is one that parse()
  // accepts.
  p.width_ = static_cast<int>(std::clamp<std::size_t>(characters, 1, kMaxNumberWidth));
  p.definition_ = "@n" + std::to_string(p.width_);
  return p;
}

std::optional<Picture> Picture::parse(std::string_view definition) {
  // Guarantees a letter and at least one character after it, which the indexing and the cases
  // below rely on.
  if (definition.size() < 3 || definition[0] != '@') {
    return std::nullopt;
  }
  Picture p;
  p.definition_ = std::string(definition);
  const char letter = definition[1];
  std::string_view rest = definition.substr(2);
  switch (letter) {
    case 's':
    case 'S':
      // The length test runs before to_int(), which keeps the value small. Leading zeros count
      // towards it: "@s007" is width 7, "@s0255" is refused.
      if (!all_digits(rest) || rest.size() > 3 || to_int(rest) < 1 ||
          to_int(rest) > kMaxTextWidth) {
        return std::nullopt;
      }
      p.kind_ = PictureKind::kText;
      p.width_ = to_int(rest);
      return p;
    case 'n':
    case 'N':
      if (!all_digits(rest) || rest.size() > 2 || to_int(rest) < 1 ||
          to_int(rest) > kMaxNumberWidth) {
        return std::nullopt;
      }
      p.kind_ = PictureKind::kNumber;
      p.width_ = to_int(rest);
      // "@N10" shows zero as an empty text, "@n10" shows it as 0.
      p.blank_when_zero_ = letter == 'N';
      return p;
    case 'd':
    case 'D':
      // The options are peeled off both ends until only the format number is left: "@d06." loses
      // "0" and ".", leaving "6", and shows 05.03.2024 where "@d6" shows 5/3/2024.
      p.zero_fill_ = rest.starts_with('0');
      if (p.zero_fill_) {
        rest.remove_prefix(1);
      }
      p.points_ = rest.ends_with('.');
      if (p.points_) {
        rest.remove_suffix(1);
      }
      if (rest != "6") {
        return std::nullopt;
      }
      p.kind_ = PictureKind::kDate;
      p.format_number_ = 6;
      return p;
    case 't':
    case 'T':
      p.zero_fill_ = rest.starts_with('0');
      if (p.zero_fill_) {
        rest.remove_prefix(1);
      }
      if (rest != "1" && rest != "4") {
        return std::nullopt;
      }
      p.kind_ = PictureKind::kTime;
      // Format 1 shows hours and minutes, format 4 also seconds; "@t01" is format 1 with the hour
      // filled to two digits.
      p.format_number_ = rest == "1" ? 1 : 4;
      return p;
    default:
      return std::nullopt;
  }
}

std::string Picture::format(const FieldValue& value) const {
  switch (kind_) {
    case PictureKind::kText:
      if (const auto* text = std::get_if<std::string>(&value)) {
        return std::string(cut(*text, static_cast<std::size_t>(width_)));
      }
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        // Under a text picture a long number is shortened like any text, without the "#" marks of
        // a number picture.
        return std::string(cut(std::to_string(*number), static_cast<std::size_t>(width_)));
      }
      return {};
    case PictureKind::kNumber: {
      std::optional<std::int64_t> number;
      if (const auto* n = std::get_if<std::int64_t>(&value)) {
        number = *n;
      } else if (const auto* text = std::get_if<std::string>(&value)) {
        // Numbers held as text are accepted too; text that is not a whole number shows as nothing.
        number = read_integer(trim(*text));
      }
      if (!number) {
        return {};
      }
      if (*number == 0 && blank_when_zero_) {
        return {};
      }
      std::string shown = std::to_string(*number);
      // The minus sign takes a place: -1234 under "@n4" shows "####", since cutting it would show
      // a different number.
      if (static_cast<int>(shown.size()) > width_) {
        return std::string(static_cast<std::size_t>(width_), '#');
      }
      return shown;
    }
    case PictureKind::kDate: {
      Date date;
      if (const auto* d = std::get_if<Date>(&value)) {
        date = *d;
      } else if (const auto* serial = std::get_if<std::int64_t>(&value)) {
        // A plain integer is taken as the date's serial number.
        date = Date{static_cast<int32_t>(*serial)};
      }
      if (date.is_null()) {
        return {};
      }
      const char sep = points_ ? '.' : '/';
      const int day = static_cast<int>(date.day());
      const int month = static_cast<int>(date.month());
      std::string shown = zero_fill_ ? two_digits(day) : std::to_string(day);
      shown += sep;
      shown += zero_fill_ ? two_digits(month) : std::to_string(month);
      shown += sep;
      char year[8];
      // The year has at least four digits, even when day and month are not zero-filled.
      std::snprintf(year, sizeof year, "%04d", date.year());
      shown += year;
      return shown;
    }
    case PictureKind::kTime: {
      ClockTime time;
      if (const auto* t = std::get_if<ClockTime>(&value)) {
        time = *t;
      } else if (const auto* clock = std::get_if<std::int64_t>(&value)) {
        time = ClockTime{static_cast<int32_t>(*clock)};
      }
      if (time.is_null() || time.value() > ClockTime::kPerDay) {
        return {};
      }
      // Only the hour depends on the zero fill; minutes and seconds have two digits either way, as
      // in "9:05".
      std::string shown = zero_fill_ ? two_digits(time.hours()) : std::to_string(time.hours());
      shown += ':' + two_digits(time.minutes());
      if (format_number_ == 4) {
        shown += ':' + two_digits(time.seconds());
      }
      return shown;
    }
  }
  return {};
}

std::variant<FieldValue, Picture::Refusal> Picture::read(std::string_view typed) const {
  const std::string_view entry = trim(typed);
  switch (kind_) {
    case PictureKind::kText: {
      // Works from the text as typed, not from the trimmed entry, so which blanks survive is up to
      // clip(). The width is checked against what it leaves.
      const std::string_view text = clip(typed);
      if (char_count(text) > static_cast<std::size_t>(width_)) {
        return Refusal{"El texto admite como máximo " + std::to_string(width_) + " caracteres."};
      }
      return FieldValue{std::string(text)};
    }
    case PictureKind::kNumber: {
      if (entry.empty()) {
        // An empty entry is a valid zero, not a refusal; empty dates and times likewise give a
        // default Date or ClockTime.
        return FieldValue{std::int64_t{0}};
      }
      if (!is_integer_text(entry)) {
        return Refusal{"\"" + std::string(entry) +
                       "\" no es un número. Escriba un número entero, solo con dígitos."};
      }
      const auto number = read_integer(entry);
      // Measures the number as format() will write it, not as typed: "+0042" counts as 2
      // characters and "-42" as 3. An accepted number therefore never shows as "#" under the same
      // picture.
      if (!number || static_cast<int>(std::to_string(*number).size()) > width_) {
        return Refusal{"El número admite como máximo " + std::to_string(width_) + " caracteres."};
      }
      return FieldValue{*number};
    }
    case PictureKind::kDate: {
      if (entry.empty()) {
        return FieldValue{Date{}};
      }
      // The picture does not limit how a date is typed: "31-12-24" is read under each date
      // picture. Its separator matters only for the advice in the refusal.
      if (const auto date = read_date(entry)) {
        return FieldValue{*date};
      }
      const std::string sep = points_ ? "." : "/";
      return Refusal{"La fecha \"" + std::string(entry) + "\" no es válida. Escríbala como dd" +
                     sep + "mm" + sep + "aaaa, por ejemplo 31" + sep + "12" + sep + "2024."};
    }
    case PictureKind::kTime: {
      if (entry.empty()) {
        return FieldValue{ClockTime{}};
      }
      // Seconds are accepted and kept even under format 1: "14:30:15" is stored whole, and
      // format() leaves the seconds out.
      if (const auto time = read_time(entry)) {
        return FieldValue{*time};
      }
      const bool seconds = format_number_ == 4;
      return Refusal{"La hora \"" + std::string(entry) + "\" no es válida. Escríbala como " +
                     (seconds ? "hh:mm:ss" : "hh:mm") + " (horas de 0 a 23, minutos" +
                     (seconds ? " y segundos" : "") + " de 0 a 59), por ejemplo " +
                     (seconds ? "14:30:00." : "14:30.")};
    }
  }
  return Refusal{"Valor no válido."};
}

}  // namespace rt
