/*
 * Lays out a window from a table's dictionary description and ties its entries to the record
 * buffer. Describe is static and runs first, as an argument to the base constructor, so it works
 * from the table and the options alone. Init later looks the entries up again by UseNameOf, the
 * link between layout and binding, so both must ask for the same names. A date-time field takes
 * two rows over one stored value: reading splits the pair, and writing merges the typed half with
 * the half the record already holds.
 */
#include "platform/appkit/record_form.h"

#include <algorithm>
#include <variant>

#include "platform/appkit/browse_field.h"

namespace appkit {
namespace {

constexpr int kRowHeight = 14;
// Prompts take what the longest needs, within these bounds.
constexpr int kNarrowestPrompt = 40;
constexpr int kWidestPrompt = 90;
constexpr int kWidestEntry = 220;
constexpr int kButtonWidth = 50;

// Matches through answers_to instead of comparing labels, so the field decides which names count
// as its own.
bool named(const std::vector<std::string>& labels, const data::Field& field) {
  return std::any_of(labels.begin(), labels.end(),
                     [&field](const std::string& label) { return field.answers_to(label); });
}

// Dialog units a field's entry needs: four per character, plus a margin.
int entry_width(const data::Field& field) {
  int chars = 10;
  switch (field.type()) {
    case data::FieldType::kText:
      chars = static_cast<int>(field.width());
      break;
    case data::FieldType::kByte:
      chars = 3;
      break;
    case data::FieldType::kInteger:
      chars = 10;
      break;
    default:
      chars = 10;
      break;
  }
  // A text of 30 characters takes 30 * 4 + 8 = 128 units; at 53 characters the width reaches 220,
  // and longer texts get no more.
  return std::min(kWidestEntry, chars * 4 + 8);
}

// A field's value as an entry shows it, and back.
rt::FieldValue to_screen(const data::Value& value, bool time_part) {
  return std::visit(
      [time_part](const auto& v) -> rt::FieldValue {
        using T = std::decay_t<decltype(v)>;
        // Only a date-time needs splitting; the other alternatives pass through as they are, so
        // time_part has no effect on them.
        if constexpr (std::is_same_v<T, data::DateTime>) {
          return time_part ? rt::FieldValue{v.time} : rt::FieldValue{v.date};
        } else {
          return v;
        }
      },
      value);
}

rt::Binding bind_field(const data::FileManager& file, const data::Field& field, bool time_part) {
  rt::Binding binding;
  binding.shape = ShapeOf(field, time_part);
  // Both lambdas hold the file and the field by reference, so these must outlive the binding. The
  // buffer is asked for at each call and not kept, so a binding works on whatever buffer the file
  // gives at that moment.
  binding.get = [&file, &field, time_part] {
    return to_screen(field.get(file.buffer()), time_part);
  };
  binding.set = [&file, &field, time_part](const rt::FieldValue& typed) {
    void* record = file.buffer();
    if (field.type() != data::FieldType::kDateTime) {
      // The visit rewraps the typed alternative in the wider variant that the field's set takes.
      const data::Value value = std::visit([](const auto& v) -> data::Value { return v; }, typed);
      return field.set(record, value);
    }
    // One half of a pair: the other half stays as the record holds it.
    data::DateTime pair;
    // The value needs a name of its own because get_if returns a pointer into it. When the record
    // holds no date-time, pair keeps its default halves.
    const data::Value held_value = field.get(record);
    if (const auto* held = std::get_if<data::DateTime>(&held_value)) {
      pair = *held;
    }
    if (time_part) {
      const auto* time = std::get_if<rt::ClockTime>(&typed);
      // A blank entry arrives as monostate and clears this half; a value of another type is
      // refused before the record is touched.
      if (!time && !std::holds_alternative<std::monostate>(typed)) {
        return false;
      }
      pair.time = time ? *time : rt::ClockTime{};
    } else {
      const auto* date = std::get_if<rt::Date>(&typed);
      if (!date && !std::holds_alternative<std::monostate>(typed)) {
        return false;
      }
      pair.date = date ? *date : rt::Date{};
    }
    // The date decides whether the pair exists. With a null date the whole field is stored as
    // empty, and a time typed beside it is not kept; clearing just the time keeps the date.
    return field.set(record, pair.date.is_null() ? data::Value{} : data::Value{pair});
  };
  return binding;
}

}  // namespace

std::string RecordForm::PictureOf(const data::Field& field) {
  switch (field.type()) {
    case data::FieldType::kInteger:
      return "@n10";
    case data::FieldType::kByte:
      return "@n3";
    case data::FieldType::kDate:
    case data::FieldType::kDateTime:
      // A date-time shares the date's picture here; Describe gives the entry of its time "@t4"
      // itself.
      return "@d06";
    case data::FieldType::kClock:
      return "@t4";
    case data::FieldType::kText:
      // A picture holds at most 255 characters; the entry of a longer text
      // still shows and takes it whole (its variable is wider).
      return "@s" + std::to_string(std::min<std::size_t>(field.width(), 255));
  }
  // Reached only by a type outside the cases above, which then has no picture.
  return {};
}

bool RecordForm::InPrimaryKey(const data::Table& table, std::size_t field) {
  const auto& parts = table.primary().parts;
  return std::any_of(parts.begin(), parts.end(),
                     [field](const data::KeyPart& part) { return part.field == field; });
}

std::string RecordForm::UseNameOf(const data::Field& field, bool time_part) {
  return "?" + (time_part ? field.time_label() : field.label());
}

rt::WindowDescription RecordForm::Describe(const data::Table& table, std::string_view caption) {
  return Describe(
      table, RecordFormOptions{
                 .caption = std::string(caption), .titles = {}, .required = {}, .help_id = {}});
}

rt::WindowDescription RecordForm::Describe(const data::Table& table,
                                           const RecordFormOptions& options) {
  rt::WindowDescription d;
  d.caption = options.caption.empty() ? table.name() : options.caption;
  d.help_id = options.help_id;
  d.font = {"MS Sans Serif", 8};
  d.status_zones = {{120}, {0}};
  // The entries line up just past the longest prompt (four dialog units to an
  // average character), so short prompts do not stand far from their entries.
  int prompt_width = kNarrowestPrompt;
  for (const data::Field& field : table.fields()) {
    for (const std::string* label : {&field.label(), &field.time_label()}) {
      // The labels are told apart by address, not by text, so a time label widens the prompts only
      // when its field really has a time row.
      if (label == &field.label() || field.type() == data::FieldType::kDateTime) {
        const std::string text = options.titles.Of(*label) + ":";
        // Counts the bytes that are not UTF-8 continuation bytes, so an accented letter weighs as
        // one character: "Año:" is five bytes but counts four, giving 4 * 4 + 4 = 20 units.
        const auto chars =
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
        prompt_width = std::max(prompt_width, static_cast<int>(chars) * 4 + 4);
      }
    }
  }
  prompt_width = std::min(prompt_width, kWidestPrompt);
  const int entry_x = 4 + prompt_width + 6;
  int y = 4;
  int widest = 0;
  // Each call appends one row and moves y down, so the order of calls is the order on screen. It
  // also keeps the widest entry seen, which the window's width needs afterwards.
  const auto add_row = [&](const data::Field& field, std::size_t index, bool time_part) {
    const bool is_counter = table.counter() == index;
    rt::ControlDescription prompt;
    prompt.use_name = UseNameOf(field, time_part) + ":Prompt";
    prompt.kind = rt::ControlKind::kPrompt;
    const std::string& label = time_part ? field.time_label() : field.label();
    prompt.text = options.titles.Of(label) + ":";
    prompt.at = {4, y + 2, prompt_width, 10};
    rt::ControlDescription entry;
    entry.use_name = UseNameOf(field, time_part);
    entry.kind = is_counter ? rt::ControlKind::kString : rt::ControlKind::kEntry;
    entry.picture = time_part ? "@t4" : PictureOf(field);
    entry.tip = label;
    entry.at = {entry_x, y, time_part ? 48 : entry_width(field), 12};
    widest = std::max(widest, entry.at.width);
    // The counter is exempt even when it belongs to the primary key: its control is a display, and
    // a user could never fill it in.
    entry.flags.required =
        !is_counter && (InPrimaryKey(table, index) || named(options.required, field));
    d.controls.push_back(std::move(prompt));
    d.controls.push_back(std::move(entry));
    y += kRowHeight;
  };
  // Goes by index because key parts and the counter name their fields by position.
  for (std::size_t i = 0; i < table.fields().size(); ++i) {
    const data::Field& field = table.fields()[i];
    add_row(field, i, false);
    if (field.type() == data::FieldType::kDateTime) {
      add_row(field, i, true);
    }
  }
  // As wide as its widest entry, and never narrower than its two buttons.
  d.width = std::max(entry_x + widest + 8, 2 * (kButtonWidth + 6) + 8);
  const int buttons_y = y + 6;
  rt::ControlDescription ok;
  ok.use_name = kOk;
  ok.kind = rt::ControlKind::kButton;
  ok.text = "&Aceptar";
  ok.flags.default_button = true;
  // In the narrowest window, 120 units, OK starts at 120 - 112 = 8 and Cancel at 64, which leaves
  // 6 units between them and 6 at the right edge.
  ok.at = {d.width - 2 * (kButtonWidth + 6), buttons_y, kButtonWidth, 14};
  // Copied before ok is moved into the list below, since a moved-from description could have lost
  // its texts. The copy brings the default-button flag along, so that is turned off.
  rt::ControlDescription cancel = ok;
  cancel.use_name = kCancel;
  cancel.text = "&Cancelar";
  cancel.flags.default_button = false;
  cancel.at.x = d.width - (kButtonWidth + 6);
  d.controls.push_back(std::move(ok));
  d.controls.push_back(std::move(cancel));
  // Three rows end at y = 4 + 3 * 14 = 46, so the buttons stand at 52 and the window is 72 high.
  d.height = buttons_y + 14 + 6;
  return d;
}

RecordForm::RecordForm(data::FileManager& file, std::string_view caption, RequestChannel& requests)
    : RecordForm(file,
                 RecordFormOptions{
                     .caption = std::string(caption), .titles = {}, .required = {}, .help_id = {}},
                 requests) {}

RecordForm::RecordForm(data::FileManager& file, const RecordFormOptions& options,
                       RequestChannel& requests)
    : UpdateForm(Describe(file.table(), options), file, requests) {
  SetOkControl(control(kOk));
  SetCancelControl(control(kCancel));
  // The tables' own forms speak as the rest of their windows do.
  SetActionMessage(request::kInsert, "Registro nuevo");
  SetActionMessage(request::kChange, "Cambio del registro");
  SetActionMessage(request::kView, "Consulta del registro");
}

// The base class's level is returned unchanged, and the entries are bound whatever it was. The
// bindings keep references to the table's own fields, not to copies made by the loop.
Level RecordForm::Init() {
  const Level level = UpdateForm::Init();
  for (const data::Field& field : Primary().table().fields()) {
    window().bind(control(UseNameOf(field)), bind_field(Primary(), field, false));
    if (field.type() == data::FieldType::kDateTime) {
      window().bind(control(UseNameOf(field, true)), bind_field(Primary(), field, true));
    }
  }
  return level;
}

}  // namespace appkit
