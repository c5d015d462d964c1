#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/data/file_manager.h"
#include "platform/data/value.h"
#include "platform/runtime/binding.h"
#include "platform/runtime/picture.h"

namespace appkit {

// One value a browse row carries: a field of a table's record buffer (the
// browse's own table or one its row fill reads) or a variable of the window
// (a local the row fill computes). The first row fields are the list's
// columns, in order; the rest ride along without a column.
class RowField {
 public:
  // Nothing when the table has no field with that label.
  static std::optional<RowField> OfFile(const data::FileManager& file, std::string_view label);
  static RowField OfVariable(std::string_view label, rt::Binding binding);

  const std::string& label() const { return label_; }
  // The table the field belongs to; null for a variable.
  const data::FileManager* file() const { return file_; }
  // The value as it stands now in the buffer or the variable.
  rt::FieldValue value() const;

  // The value kept with a row, to put back when the row is highlighted again.
  using Saved = std::variant<data::Value, rt::FieldValue>;
  Saved Save() const;
  void Restore(const Saved& saved) const;
  // What a kept value shows on screen.
  rt::FieldValue Shown(const Saved& saved) const;

 private:
  RowField() = default;

  std::string label_;
  const data::FileManager* file_ = nullptr;
  std::size_t field_ = 0;
  rt::Binding binding_;
};

// A field's value as a screen value: a date-time pair gives the half the label
// names (its _DATE or its _TIME label).
rt::FieldValue ScreenValue(const data::Field& field, std::string_view label,
                           const data::Value& value);

// What a field holds, as an entry bound to it must show and take whole; the
// half of a date-time pair that `time_half` names.
rt::VariableShape ShapeOf(const data::Field& field, bool time_half = false);

// A screen value (typed into an entry, read through its picture) as a value of
// `field`, for positioning a view at it. Nothing when it cannot be one (letters
// for a number).
std::optional<data::Value> FieldValueOf(const data::Field& field, const rt::FieldValue& value);

// The text a row's cell shows: the value through the column's picture, or as
// plain text when the column has none.
std::string CellText(const rt::FieldValue& value, const std::optional<rt::Picture>& picture);

}  // namespace appkit
