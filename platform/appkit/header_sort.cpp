/*
 * Turns clicks on list headers into an order text for the browse and a sort mark on the list.
 * TakeEvent steps the column and direction, then Apply hands over the text from OrderText and
 * refreshes the mark. Init must come first, as it binds the browse and reloads a stored sort; Kill
 * stores the state and lets the browse go. Column 0 stands for no header sort throughout.
 */
#include "platform/appkit/header_sort.h"

#include <charconv>
#include <string>

#include "platform/appkit/browse_manager.h"
#include "platform/appkit/window_manager.h"
#include "platform/runtime/ini_file.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

constexpr std::string_view kColumnKey = "Column";
constexpr std::string_view kDescendingKey = "Descending";

}  // namespace

HeaderSort::HeaderSort() : alive_(std::make_shared<Alive>(Alive{this})) {}

HeaderSort::~HeaderSort() {
  // The browse may keep the callback registered in Init beyond this object's life; a null self
  // makes it do nothing.
  alive_->self = nullptr;
}

void HeaderSort::Init(BrowseManager& browse, rt::ControlId list, const data::Key& own_key,
                      data::View& view, std::string_view storage_file,
                      std::string_view storage_section) {
  browse_ = &browse;
  list_ = list;
  own_key_ = &own_key;
  table_ = &view.file().table();
  storage_file_ = std::string(rt::clip(storage_file));
  storage_section_ = std::string(rt::clip(storage_section));
  column_ = 0;
  descending_ = false;
  // A weak reference, so the callback does not keep the shared state alive.
  std::weak_ptr<Alive> alive = alive_;
  browse.OnSortChanged([alive] {
    if (const auto held = alive.lock(); held && held->self != nullptr) {
      held->self->ResetState();
    }
  });
  // Comes last, because a stored sort is applied to the browse at once and needs the fields set
  // above.
  Load();
}

void HeaderSort::Kill() {
  // Column 0 is stored too, so a sort that was switched off does not return at the next opening. A
  // second Kill finds no browse and writes nothing.
  if (browse_ != nullptr && !storage_file_.empty() && !storage_section_.empty()) {
    rt::IniFile settings(storage_file_);
    settings.set(storage_section_, kColumnKey, std::to_string(column_));
    settings.set(storage_section_, kDescendingKey, descending_ ? "1" : "0");
  }
  browse_ = nullptr;
}

void HeaderSort::Load() {
  if (storage_file_.empty() || storage_section_.empty()) {
    return;
  }
  const rt::IniFile settings(storage_file_);
  const std::string column = settings.get(storage_section_, kColumnKey, "0");
  int number = 0;
  // Unreadable text leaves the number at 0, which the next check treats as no stored sort.
  std::from_chars(column.data(), column.data() + column.size(), number);
  // A stored column that has no field in the present list is ignored.
  if (number < 1 || browse_->ColumnField(number) == nullptr) {
    return;
  }
  column_ = number;
  descending_ = settings.get(storage_section_, kDescendingKey) == "1";
  Apply();
}

bool HeaderSort::TakeEvent(const rt::Event& event) {
  if (browse_ == nullptr || event.kind != rt::EventKind::kHeaderPressed || event.control != list_ ||
      browse_->ColumnField(event.column) == nullptr) {
    return false;
  }
  if (event.column != column_) {
    column_ = event.column;
    descending_ = false;
  } else if (!descending_) {
    descending_ = true;
  } else {
    column_ = 0;
    descending_ = false;
  }
  Apply();
  return true;
}

void HeaderSort::ResetState() {
  column_ = 0;
  descending_ = false;
  Mark();
}

std::string HeaderSort::OrderText() const {
  if (browse_ == nullptr || column_ == 0) {
    return {};
  }
  const data::Field* sorted = browse_->ColumnField(column_);
  if (sorted == nullptr) {
    return {};
  }
  std::string text = (descending_ ? "-" : "") + sorted->label();
  // The browse's own key breaks ties, leaving out the sorted field so it is not named twice.
  // Sorting descending by NAME over a key of NAME and ID gives "-NAME, ID".
  for (const data::KeyPart& part : own_key_->parts) {
    const data::Field& field = table_->fields()[part.field];
    if (&field == sorted) {
      continue;
    }
    text += ", ";
    text += (part.descending ? "-" : "") + field.label();
  }
  return text;
}

std::string HeaderSort::MarkedHeader(int column, std::string_view header) const {
  std::string text(header);
  if (column != 0 && column == column_) {
    text += descending_ ? " \u25BC" : " \u25B2";
  }
  return text;
}

void HeaderSort::Apply() {
  browse_->ApplyHeaderOrder(OrderText());
  Mark();
}

void HeaderSort::Mark() {
  // The sort-changed callback can still arrive after Kill, when there is no window to mark.
  if (browse_ != nullptr) {
    browse_->manager().window().set_sort_indicator(list_, {column_, descending_});
  }
}

}  // namespace appkit
