/*
 * Carries values between three forms: what a record buffer holds, what the screen handles, and the
 * text of a list cell. A RowField reads its value with Save, keeps it in its raw form with the
 * row, and either writes it back with Restore or turns it into a screen value with Shown.
 * FieldValueOf goes the other way, from something typed to a value of a table's field, and refuses
 * what does not fit.
 */
#include "platform/appkit/browse_field.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/runtime/text.h"

namespace appkit {
namespace {

bool same_label(std::string_view a, std::string_view b) {
  return rt::upper(a) == rt::upper(b);
}

// Numbers come back as they are, times and dates as their underlying numbers, and blank text or no
// value as 0. Text that is not wholly a number gives nothing, which is different from 0.
std::optional<std::int64_t> integer_in(const rt::FieldValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    return *number;
  }
  if (const auto* time = std::get_if<rt::ClockTime>(&value)) {
    return time->value();
  }
  if (const auto* date = std::get_if<rt::Date>(&value)) {
    return date->serial();
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    std::string_view digits = rt::clip(*text);
    // from_chars does not skip leading spaces, so "  42" would fail without this.
    while (!digits.empty() && digits.front() == ' ') {
      digits.remove_prefix(1);
    }
    if (digits.empty()) {
      return std::int64_t{0};
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole text must be used up: "12a" stops at the a and is refused, and so is a number too
    // large for 64 bits.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return number;
  }
  if (std::holds_alternative<std::monostate>(value)) {
    return std::int64_t{0};
  }
  return std::nullopt;
}

}  // namespace

std::optional<RowField> RowField::OfFile(const data::FileManager& file, std::string_view label) {
  const auto index = file.table().find_field(label);
  if (!index) {
    return std::nullopt;
  }
  RowField field;
  field.label_ = std::string(label);
  // Only the address is kept, so the file manager must outlive the field.
  field.file_ = &file;
  field.field_ = *index;
  return field;
}

RowField RowField::OfVariable(std::string_view label, rt::Binding binding) {
  RowField field;
  field.label_ = std::string(label);
  field.binding_ = std::move(binding);
  return field;
}

rt::FieldValue RowField::value() const {
  return Shown(Save());
}

rt::FieldValue RowField::Shown(const Saved& saved) const {
  // A variable is saved as a screen value already; only a table's field is saved as a data::Value,
  // which needs its field and label to be shown.
  if (const auto* value = std::get_if<rt::FieldValue>(&saved)) {
    return *value;
  }
  if (file_ == nullptr) {
    return {};
  }
  return ScreenValue(file_->table().fields()[field_], label_, std::get<data::Value>(saved));
}

RowField::Saved RowField::Save() const {
  if (file_ == nullptr) {
    // A binding without a getter gives an empty value, and Restore likewise skips one without a
    // setter.
    return binding_.get ? binding_.get() : rt::FieldValue{};
  }
  return file_->table().fields()[field_].get(file_->buffer());
}

void RowField::Restore(const Saved& saved) const {
  if (file_ != nullptr) {
    // A saved value of the wrong kind is left alone rather than converted. The method is const
    // because it changes the buffer, not this object.
    if (const auto* value = std::get_if<data::Value>(&saved)) {
      file_->table().fields()[field_].set(file_->buffer(), *value);
    }
  } else if (binding_.set) {
    if (const auto* value = std::get_if<rt::FieldValue>(&saved)) {
      binding_.set(*value);
    }
  }
}

rt::FieldValue ScreenValue(const data::Field& field, std::string_view label,
                           const data::Value& value) {
  return std::visit(
      [&](const auto& held) -> rt::FieldValue {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, data::DateTime>) {
          // The time is given only when the label is the field's time label, compared without
          // regard to case; with another label the date is given.
          if (!field.time_label().empty() && same_label(label, field.time_label())) {
            return held.time;
          }
          return held.date;
        } else {
          return held;
        }
      },
      value);
}

rt::VariableShape ShapeOf(const data::Field& field, bool time_half) {
  switch (field.type()) {
    case data::FieldType::kInteger:
      // The limits are those of 32 bits, although integer values travel as 64-bit numbers here.
      return rt::VariableShape::number(std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max());
    case data::FieldType::kByte:
      return rt::VariableShape::number(0, std::numeric_limits<std::uint8_t>::max());
    case data::FieldType::kDate:
      return rt::VariableShape::date();
    case data::FieldType::kClock:
      return rt::VariableShape::time();
    case data::FieldType::kDateTime:
      return time_half ? rt::VariableShape::time() : rt::VariableShape::date();
    case data::FieldType::kText:
      return rt::VariableShape::text(field.width());
  }
  return {};
}

// Converts by the field's type, not the value's: a number typed for a text field becomes its
// digits, 42 giving "42", and an empty value for a number field becomes 0.
std::optional<data::Value> FieldValueOf(const data::Field& field, const rt::FieldValue& value) {
  switch (field.type()) {
    case data::FieldType::kInteger:
    case data::FieldType::kByte: {
      const auto number = integer_in(value);
      if (!number) {
        return std::nullopt;
      }
      return data::Value{*number};
    }
    case data::FieldType::kClock: {
      if (const auto* time = std::get_if<rt::ClockTime>(&value)) {
        return data::Value{*time};
      }
      const auto number = integer_in(value);
      if (!number) {
        return std::nullopt;
      }
      return data::Value{rt::ClockTime{static_cast<int32_t>(*number)}};
    }
    case data::FieldType::kDate:
    case data::FieldType::kDateTime: {
      rt::Date date;
      if (const auto* held = std::get_if<rt::Date>(&value)) {
        // A date field takes only a date or no value. Text, numbers and times are refused, so a
        // time cannot position a view on a date-time pair.
        date = *held;
      } else if (!std::holds_alternative<std::monostate>(value)) {
        return std::nullopt;
      }
      if (date.is_null()) {
        // A null date becomes an empty value, for a date-time pair too, instead of a pair with an
        // empty date in it.
        return data::Value{};
      }
      if (field.type() == data::FieldType::kDate) {
        return data::Value{date};
      }
      // Only the date was given, so the time half takes its default.
      return data::Value{data::DateTime{date, rt::ClockTime{}}};
    }
    case data::FieldType::kText: {
      if (const auto* text = std::get_if<std::string>(&value)) {
        return data::Value{std::string(rt::clip(*text))};
      }
      if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return data::Value{std::to_string(*number)};
      }
      if (std::holds_alternative<std::monostate>(value)) {
        return data::Value{std::string{}};
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string CellText(const rt::FieldValue& value, const std::optional<rt::Picture>& picture) {
  if (picture) {
    return picture->format(value);
  }
  return std::visit(
      [](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return held;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return std::to_string(held);
        } else if constexpr (std::is_same_v<T, rt::Date>) {
          // The result of parse is used unchecked, here and for times below, so these fixed
          // pictures must stay ones that parse accepts.
          return rt::Picture::parse("@d06")->format(held);
        } else if constexpr (std::is_same_v<T, rt::ClockTime>) {
          return rt::Picture::parse("@t4")->format(held);
        } else {
          return {};
        }
      },
      value);
}

}  // namespace appkit
