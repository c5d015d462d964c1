/*
 * Decides whether a value fits a field before it is stored, and words the refusal for the user.
 * check_record takes each field's value out of the record and passes it to check_value, which
 * picks the test by the field's type. A default ValueFault means the value fits; a refusal carries
 * a code, the field's label and a message. Nothing is converted or shortened on the way, so a
 * caller stores the value it handed in or none.
 */
#include "platform/data/value_check.h"

#include <cstdint>
#include <limits>

#include "platform/runtime/text.h"

namespace data {
namespace {

// The dates the desk holds (serial 1 is 01/01/1801), which both engines
// keep and give back alike.
constexpr int kLastYear = 9999;
constexpr std::size_t kQuoted = 40;  // characters of a refused text shown back

ValueFault fault(ErrorCode code, const Field& field, std::string message) {
  return {code, field.label(), std::move(message)};
}

// A refused value as the message quotes it.
std::string quoted(const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    const std::string_view shown = rt::cut(*text, kQuoted);
    return "«" + std::string(shown) + (shown.size() < text->size() ? "…" : "") + "»";
  }
  if (const auto* number = std::get_if<int64_t>(&value)) {
    return std::to_string(*number);
  }
  // Reached by no value, dates, times and pairs, which get general words instead of their content.
  return "el valor dado";
}

// Walks from sequence to sequence. A length of 0 marks bytes that form no character and has to end
// the loop, which would otherwise stay at the same place. An empty text passes.
bool valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = rt::utf8_sequence_length(text, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

ValueFault check_text(const Field& field, const Value& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr) {
    return fault(ErrorCode::kBadText, field, "El campo " + field.label() + " admite un texto.");
  }
  if (!valid_utf8(*text)) {
    return fault(ErrorCode::kBadText, field,
                 "El texto de " + field.label() +
                     " contiene bytes que no son caracteres (no es UTF-8 válido).");
  }
  // Counted in characters after rt::clip, not in bytes: "año" takes 4 bytes and counts as 3. The
  // UTF-8 check comes first, so the count runs on whole characters.
  const std::size_t length = rt::char_count(rt::clip(*text));
  if (length > field.width()) {
    return fault(ErrorCode::kTooLong, field,
                 "El texto de " + field.label() + " tiene " + std::to_string(length) +
                     " caracteres y el campo admite " + std::to_string(field.width()) + ".");
  }
  return {};
}

ValueFault check_number(const Field& field, const Value& value, int64_t low, int64_t high) {
  const auto* number = std::get_if<int64_t>(&value);
  // Both limits are allowed. The value arrives in 64 bits, so 2147483648 is still itself here and
  // is refused for an integer field instead of wrapping to a negative number. No value is refused
  // too.
  if (number == nullptr || *number < low || *number > high) {
    return fault(ErrorCode::kNotANumber, field,
                 "El campo " + field.label() + " admite un número entero entre " +
                     std::to_string(low) + " y " + std::to_string(high) + "; " + quoted(value) +
                     " no lo es.");
  }
  return {};
}

bool date_in_range(rt::Date date) {
  static const int32_t last = rt::Date::from_ymd(kLastYear, 12, 31)->serial();
  // A Date with serial 0 fails here: a missing date has to come as monostate, which check_value
  // lets through before asking.
  return date.serial() >= 1 && date.serial() <= last;
}

ValueFault bad_date(const Field& field) {
  return fault(ErrorCode::kBadDate, field,
               "La fecha de " + field.label() +
                   " no es válida: se espera día/mes/año de una fecha del calendario entre el "
                   "01/01/1801 y el 31/12/9999, por ejemplo 26/12/2026.");
}

ValueFault bad_time(const Field& field) {
  return fault(ErrorCode::kBadTime, field,
               "La hora de " + field.label() +
                   " no es válida: se espera horas:minutos:segundos de una hora del día, de "
                   "00:00:00 a 23:59:59, por ejemplo 09:30:00.");
}

bool time_in_range(rt::ClockTime time) {
  // Both ends pass, 0 and kPerDay included, the same limits check_value applies to a clock given
  // as a number.
  return time.value() >= 0 && time.value() <= rt::ClockTime::kPerDay;
}

}  // namespace

ValueFault check_value(const Field& field, const Value& value) {
  switch (field.type()) {
    case FieldType::kText:
      return check_text(field, value);
    case FieldType::kInteger:
      return check_number(field, value, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max());
    case FieldType::kByte:
      return check_number(field, value, 0, std::numeric_limits<uint8_t>::max());
    case FieldType::kDate: {
      if (is_null(value)) {
        return {};
      }
      const auto* date = std::get_if<rt::Date>(&value);
      return date != nullptr && date_in_range(*date) ? ValueFault{} : bad_date(field);
    }
    case FieldType::kClock: {
      // A clock value may come as its number, as records give it to SQL.
      if (const auto* number = std::get_if<int64_t>(&value)) {
        return *number >= 0 && *number <= rt::ClockTime::kPerDay ? ValueFault{} : bad_time(field);
      }
      // Unlike a date or a pair, a clock field has no empty form: monostate is neither a number
      // nor a ClockTime, so it ends as kBadTime.
      const auto* time = std::get_if<rt::ClockTime>(&value);
      return time != nullptr && time_in_range(*time) ? ValueFault{} : bad_time(field);
    }
    case FieldType::kDateTime: {
      if (is_null(value)) {
        return {};
      }
      const auto* pair = std::get_if<DateTime>(&value);
      // The date is tested before the time, so a pair wrong in both is reported as kBadDate.
      if (pair == nullptr || !date_in_range(pair->date)) {
        return bad_date(field);
      }
      return time_in_range(pair->time) ? ValueFault{} : bad_time(field);
    }
  }
  return {};
}

ValueFault check_record(const Table& table, const void* record) {
  for (const Field& field : table.fields()) {
    if (ValueFault found = check_value(field, field.get(record))) {
      return found;
    }
  }
  return {};
}

}  // namespace data
