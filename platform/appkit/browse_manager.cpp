/*
 * Runs a browse: it pages through a view, turns records into list rows, and keeps the highlighted
 * row in the record buffer. A read settles the filter and the range values, lets PrepareView hand
 * them to the view with the order, and has the page load rows through MakeRow. ShowRows then sends
 * them to the list, and TakeHighlight restores the selected row and refreshes the dependent
 * browses. Events from the window, the locators, the context menu and the data watch all end in
 * these same steps.
 */
#include "platform/appkit/browse_manager.h"

#include <algorithm>
#include <utility>

#include "platform/appkit/request.h"
#include "platform/appkit/window_manager.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

// A list row is a line of text a little taller than the font; the header
// takes one such line. Dialog units, as the description gives the list.
constexpr int kRowHeight = 10;
constexpr int kHeaderHeight = 10;
// Rows read beyond those the list shows, so a small move needs no read.
constexpr std::size_t kSpareRows = 5;

// Writes a field as an order text names it, a leading minus marking descending: NAME or -NAME.
std::string label_of(const data::Table& table, std::size_t field, bool descending) {
  return (descending ? "-" : "") + table.fields()[field].label();
}

int request_of(BrowseAction action) {
  switch (action) {
    case BrowseAction::kInsert:
      return request::kInsert;
    case BrowseAction::kChange:
      return request::kChange;
    case BrowseAction::kDelete:
      return request::kDelete;
    case BrowseAction::kSelect:
      return request::kSelect;
  }
  return request::kNone;
}

}  // namespace

// The page's three callbacks hold this object's address, as the window manager does after AddItem,
// so it must not move while they are in use. The page notes lookups, reads the noted ones and
// makes rows through them.
BrowseManager::BrowseManager(WindowManager& manager, data::View& view, rt::ControlId list)
    : manager_(manager),
      view_(view),
      list_(list),
      page_(view, RowMaker{[this] { NoteRowLookups(); }, [this] { lookups_.ReadNoted(); },
                           [this](const data::Bookmark& bookmark, std::vector<data::Value> record) {
                             return MakeRow(bookmark, std::move(record));
                           }}),
      watch_(manager.window(), list) {
  if (view.file().table().announced()) {
    watch_.Watch(view.file().table().prefix());
  }
  if (const rt::ListFormat* format = manager_.window().list_format(list_)) {
    for (const rt::ListColumn& column : format->columns) {
      // A column without a picture still gets an entry, so that pictures_ and the list's columns
      // keep the same index.
      pictures_.push_back(column.picture.empty() ? std::nullopt
                                                 : rt::Picture::parse(column.picture));
    }
  }
  FitPageToList();
  manager_.AddItem(*this);
}

BrowseManager::~BrowseManager() = default;

bool BrowseManager::AddField(const data::FileManager& file, std::string_view label) {
  auto field = RowField::OfFile(file, label);
  if (!field) {
    return false;
  }
  fields_.push_back(std::move(*field));
  return true;
}

void BrowseManager::AddField(std::string_view label, rt::Binding binding) {
  fields_.push_back(RowField::OfVariable(label, std::move(binding)));
}

std::string BrowseManager::ColumnLabel(int column) const {
  // Columns count from 1, so column 1 is fields_[0]; anything outside gives an empty label.
  if (column < 1 || column > static_cast<int>(fields_.size())) {
    return {};
  }
  return fields_[static_cast<std::size_t>(column - 1)].label();
}

const data::Field* BrowseManager::ColumnField(int column) const {
  if (column < 1 || column > static_cast<int>(fields_.size())) {
    return nullptr;
  }
  const RowField& field = fields_[static_cast<std::size_t>(column - 1)];
  // Variables and fields of looked-up tables give null: the view can only be ordered by fields of
  // its own table.
  if (field.file() != &view_.file()) {
    return nullptr;
  }
  const auto index = view_.file().table().find_field(field.label());
  return index ? &view_.file().table().fields()[*index] : nullptr;
}

int BrowseManager::AddSortOrder(const data::Key& key) {
  // The key is kept by address and must outlive the browse. The number returned counts from 1, and
  // the first key added becomes the sort in force, which leaves 0 for no sort at all.
  sorts_.push_back(&key);
  if (sort_ == 0) {
    sort_ = 1;
  }
  return static_cast<int>(sorts_.size());
}

data::Level BrowseManager::SetSort(int sort) {
  if (sort < 1 || sort > static_cast<int>(sorts_.size())) {
    return data::Level::kFatal;
  }
  // While an order text is in force it overrides the sort, so choosing the same sort number again
  // is then a real change and must read the page.
  if (sort == sort_ && order_text_.empty()) {
    return data::Level::kBenign;
  }
  sort_ = sort;
  order_text_.clear();
  SortChanged();
  return Refresh(Refill::kTop);
}

data::Level BrowseManager::ApplyOrderText(std::string_view labels) {
  // The view tries the labels first and order_text_ is replaced only when it accepts them. After a
  // refusal PrepareView puts the former order back into the view.
  const data::Level level = view_.SetOrder(labels);
  if (level != data::Level::kBenign) {
    PrepareView();  // the order in force stays
    return level;
  }
  order_text_ = std::string(labels);
  return Refresh(Refill::kTop);
}

data::Level BrowseManager::SetOrder(std::string_view labels) {
  if (rt::is_blank(labels)) {
    const bool changed = !order_text_.empty();
    order_text_.clear();
    if (changed) {
      SortChanged();
    }
    return Refresh(Refill::kTop);
  }
  // Compared before ApplyOrderText overwrites order_text_; afterwards the two would be equal.
  const bool changed = order_text_ != labels;
  const data::Level level = ApplyOrderText(labels);
  if (level == data::Level::kBenign && changed) {
    SortChanged();
  }
  return level;
}

// Does the work of SetOrder without running the sort_changed_ steps.
data::Level BrowseManager::ApplyHeaderOrder(std::string_view labels) {
  if (rt::is_blank(labels)) {
    order_text_.clear();
    return Refresh(Refill::kTop);
  }
  return ApplyOrderText(labels);
}

void BrowseManager::SortChanged() {
  for (const auto& step : sort_changed_) {
    step();
  }
}

// Lists the view's order in the form ApplyOrderText takes, for example "NAME, -DATE".
std::string BrowseManager::OrderText() const {
  std::string text;
  const data::Table& table = view_.file().table();
  for (const data::OrderPart& part : view_.Order()) {
    if (!text.empty()) {
      text += ", ";
    }
    text += label_of(table, part.field, part.descending);
  }
  return text;
}

bool BrowseManager::AddRange(std::string_view field_label, const data::FileManager& parent,
                             std::string_view parent_label) {
  const auto field = view_.file().table().find_field(field_label);
  const auto parent_field = parent.table().find_field(parent_label);
  if (!field || !parent_field) {
    return false;
  }
  // Only the place of the parent's value is stored. RangeValues reads the value itself from the
  // parent's buffer at each refresh.
  ranges_.push_back({*field, &parent, *parent_field});
  return true;
}

bool BrowseManager::AddRange(const data::Relation& relation, const data::FileManager& parent) {
  // The relation must lead from this parent to this browse's table; prefixes are compared without
  // regard to case.
  if (rt::upper(relation.child) != rt::upper(view_.file().table().prefix()) ||
      rt::upper(relation.parent) != rt::upper(parent.table().prefix())) {
    return false;
  }
  bool all = !relation.links.empty();
  for (const auto& [child_label, parent_label] : relation.links) {
    // AddRange stands before the && so that it runs for each link, even after one has failed.
    all = AddRange(child_label, parent, parent_label) && all;
  }
  return all;
}

void BrowseManager::AddDependant(BrowseManager& child) {
  // The child is not owned, and it is called each time the highlight is taken, so it must live as
  // long as this browse is in use.
  dependants_.push_back(&child);
}

void BrowseManager::AddEntryLocator(rt::ControlId entry) {
  entry_locator_.emplace(entry);
}

void BrowseManager::AddStepLocator() {
  step_locator_.emplace();
}

void BrowseManager::SetFilter(std::string_view condition) {
  // The condition is only stored here. It reaches the view in PrepareView, so the rows shown
  // change with the next read.
  filter_ = std::string(rt::clip(condition));
}

void BrowseManager::SetUpdateControls(rt::ControlId insert, rt::ControlId change,
                                      rt::ControlId remove) {
  actions_.SetControl(BrowseAction::kInsert, insert);
  actions_.SetControl(BrowseAction::kChange, change);
  actions_.SetControl(BrowseAction::kDelete, remove);
}

void BrowseManager::SetSelectControl(rt::ControlId select) {
  actions_.SetControl(BrowseAction::kSelect, select);
}

void BrowseManager::RemoveAction(BrowseAction action) {
  actions_.Withdraw(action);
}

bool BrowseManager::HasAction(BrowseAction action) const {
  return actions_.Offers(action, editor_ != nullptr, manager_.Request() == request::kSelect);
}

std::vector<ContextItem> BrowseManager::ContextMenu() const {
  return actions_.Menu(manager_.window(), editor_ != nullptr,
                       manager_.Request() == request::kSelect);
}

void BrowseManager::Ask(BrowseAction action) {
  if (!HasAction(action)) {
    return;
  }
  // A row being edited in place is written before anything else happens.
  if (editor_ != nullptr && !editor_->FinishEditing()) {
    return;
  }
  const LoadedRow* row = page_.SelectedRow();
  if (action != BrowseAction::kInsert && row == nullptr) {
    return;
  }
  // Puts the highlighted row into the buffers, because the calling window, the editor or the
  // update form works on what is there. An insert into an empty list finds them cleared.
  TakeHighlight();
  if (action == BrowseAction::kSelect) {
    manager_.SetResponse(response::kCompleted);
    manager_.Close();
    return;
  }
  if (editor_ != nullptr) {
    editor_->Edit(action);
    return;
  }
  // Copied, because the pointer leads into the page, whose rows may be replaced before the
  // bookmark is used.
  const data::Bookmark highlighted = row ? row->bookmark : data::Bookmark{};
  view_.file().Remember();
  const int response = manager_.Run(update_window_, request_of(action));
  if (response != response::kCompleted) {
    TakeHighlight();  // the form may have left anything in the buffer
    return;
  }
  if (action == BrowseAction::kDelete) {
    // The deleted record can no longer be found, so the page is positioned by the bookmark it had,
    // at the same place in the list.
    RefreshAt(highlighted);
    return;
  }
  // The form leaves the record it saved in the buffer: show that one.
  RefreshRecord();
}

void BrowseManager::ShowContextMenu() {
  const std::vector<ContextItem> offered = ContextMenu();
  if (offered.empty()) {
    return;
  }
  const rt::Window& window = manager_.window();
  const bool highlighted = page_.SelectedRow() != nullptr;
  rt::PopupMenuRequest menu;
  for (const ContextItem& item : offered) {
    const rt::ControlId control = actions_.Control(item.action);
    // An item follows its control's enabled state, and an action without a control counts as
    // enabled. All but insert need a highlighted row.
    const bool enabled = (control == 0 || window.state(control).enabled) &&
                         (item.action == BrowseAction::kInsert || highlighted);
    menu.items.push_back({item.text, enabled});
  }
  // The answer counts from 1, with 0 for nothing chosen, so item 1 is offered[0].
  if (const int chosen = rt::popup_menu(menu); chosen != 0) {
    Ask(offered[static_cast<std::size_t>(chosen - 1)].action);
  }
}

data::Level BrowseManager::RefreshRecord() {
  // The order must be in force before Current is asked, because the bookmark it gives is used to
  // position in that order.
  PrepareView();
  return RefreshAt(view_.Current());
}

void BrowseManager::SetPageSize(std::size_t rows) {
  page_.SetSize(rows);
  // From here on FitPageToList leaves the size alone, even when the list is resized.
  page_size_fixed_ = true;
}

void BrowseManager::FitPageToList() {
  if (page_size_fixed_) {
    return;
  }
  const rt::Window& window = manager_.window();
  int height = window.state(list_).at.height;
  // A control that reports no height yet is measured by its description.
  if (height == 0) {
    height = window.control_description(list_).at.height;
  }
  // A list 110 units high shows (110 - 10) / 10 = 10 rows and the page holds 15. A list too low
  // for one row still counts as showing one, which makes a page of 6.
  const int visible = std::max(1, (height - kHeaderHeight) / kRowHeight);
  page_.SetSize(static_cast<std::size_t>(visible) + kSpareRows);
}

// Hands the order, the condition and the range to the view, and must run before the page reads. An
// order text goes before the numbered sort.
void BrowseManager::PrepareView() {
  FitPageToList();  // the list may have been resized since the last read
  lookups_.NextPage();
  if (!order_text_.empty()) {
    view_.SetOrder(order_text_);
  } else if (sort_ > 0) {
    view_.SetOrder(*sorts_[static_cast<std::size_t>(sort_ - 1)]);
  }
  view_.SetCondition(filter_);
  if (ranges_.empty()) {
    view_.ClearRange();
    return;
  }
  std::vector<data::RangeLimit> limits;
  const data::Table& table = view_.file().table();
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    // The values come from the last refresh and not from the parent's buffer, so scrolling stays
    // within the rows already on show. Before the first refresh applied_range_ is empty and an
    // empty value is used. The same value as lower and upper limit makes the range an equality.
    const data::Value value = i < applied_range_.size() ? applied_range_[i] : data::Value{};
    limits.push_back({table.fields()[ranges_[i].field].label(), value, value});
  }
  view_.SetRange(std::move(limits));
}

std::vector<data::Value> BrowseManager::RangeValues() const {
  std::vector<data::Value> values;
  for (const Range& range : ranges_) {
    values.push_back(
        range.parent->table().fields()[range.parent_field].get(range.parent->buffer()));
  }
  return values;
}

// A refresh replaces the rows under an open editor, so the edit is written first, or dropped when
// it cannot be.
void BrowseManager::SettleEditor() {
  if (editor_ != nullptr && !editor_->FinishEditing()) {
    editor_->DropEditing();
  }
}

data::Level BrowseManager::Refresh(Refill how) {
  SettleEditor();
  std::optional<data::Bookmark> anchor;
  int position = 1;
  // The anchor is copied before the page reads, which replaces the selected row. With nothing
  // selected, keeping the highlight comes down to reading from the top.
  if (how == Refill::kKeepHighlight && page_.SelectedRow() != nullptr) {
    anchor = page_.SelectedRow()->bookmark;
    position = page_.selected();
  }
  ApplyFilter();
  // Must come before PrepareView, which builds the range from these values.
  applied_range_ = RangeValues();
  PrepareView();
  data::Level level = data::Level::kBenign;
  if (anchor) {
    level = page_.Position(anchor->values, position);
  } else if (how == Refill::kBottom) {
    level = page_.Last();
  } else {
    level = page_.First();
  }
  // Set even when the read failed. It keeps the window's opening from reading the page again and
  // lets RefillChanged work.
  filled_ = true;
  ShowRows();
  TakeHighlight();
  return level;
}

data::Level BrowseManager::RefreshAt(const data::Bookmark& row) {
  SettleEditor();
  // With nothing selected the row is asked for in the first place.
  const int position = std::max(page_.selected(), 1);
  ApplyFilter();
  applied_range_ = RangeValues();
  PrepareView();
  const data::Level level = page_.Position(row.values, position);
  filled_ = true;
  ShowRows();
  TakeHighlight();
  return level;
}

// The field a locator searches is the first one in the order that no range holds fixed. Ordered by
// CLIENT, DATE with a range on CLIENT, that is DATE; when ranges fix the whole order there is
// none.
const data::Field* BrowseManager::LocatorField() {
  PrepareView();
  const std::size_t free = FreeOrderPart();
  const auto& order = view_.Order();
  return free < order.size() ? &view_.file().table().fields()[order[free].field] : nullptr;
}

std::size_t BrowseManager::FreeOrderPart() const {
  const auto& order = view_.Order();
  std::size_t part = 0;
  // Stops at the first part without a range, so a fixed part further on is not counted.
  while (part < order.size() &&
         std::any_of(ranges_.begin(), ranges_.end(),
                     [&](const Range& range) { return range.field == order[part].field; })) {
    ++part;
  }
  return part;
}

data::Level BrowseManager::Locate(const data::Value& leading) {
  SettleEditor();
  ApplyFilter();
  applied_range_ = RangeValues();
  PrepareView();
  // Order fields fixed by a range lead with their range's value.
  std::vector<data::Value> values;
  const auto& order = view_.Order();
  for (std::size_t part = 0; part < FreeOrderPart(); ++part) {
    // Values must follow the sequence of the order, not that in which ranges were added. With
    // ranges added on B then A and the order A, B, C, the list becomes A's value, B's value, then
    // the value looked for in C.
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
      if (ranges_[i].field == order[part].field) {
        values.push_back(applied_range_[i]);
        break;
      }
    }
  }
  values.push_back(leading);
  // The row found is asked for in the first place of the page.
  const data::Level level = page_.Position(values, 1);
  filled_ = true;
  ShowRows();
  TakeHighlight();
  return level;
}

LoadedRow BrowseManager::MakeRow(const data::Bookmark& bookmark, std::vector<data::Value> record) {
  LoadedRow row;
  // Taken before FillRow, whose lookups could read through this same file and change the version
  // it remembers.
  row.version = view_.file().RememberedVersion();
  FillRow();
  row.bookmark = bookmark;
  row.record = std::move(record);
  row.fields.reserve(fields_.size());
  for (const RowField& field : fields_) {
    row.fields.push_back(field.Save());
  }
  // The list's format decides the number of cells. With 4 columns and 6 fields all six values are
  // saved but four cells are made; with more columns than fields the rest stay empty.
  const std::size_t columns = pictures_.empty() ? fields_.size() : pictures_.size();
  row.row.cells.reserve(columns);
  for (std::size_t column = 0; column < columns; ++column) {
    if (column >= fields_.size()) {
      row.row.cells.emplace_back();
      continue;
    }
    const std::optional<rt::Picture> none;
    const auto& picture = column < pictures_.size() ? pictures_[column] : none;
    // The cell is made from the saved value, so what is shown and what is restored later come from
    // the same reading.
    row.row.cells.push_back(CellText(fields_[column].Shown(row.fields[column]), picture));
  }
  return row;
}

// The extra rows follow the page's own and are not part of it. A highlight of 0 means the page's
// selected row.
void BrowseManager::ShowRows(const std::vector<rt::ListRow>& extra, int highlight) {
  std::vector<rt::ListRow> rows;
  rows.reserve(page_.rows().size() + extra.size());
  for (const LoadedRow& row : page_.rows()) {
    rows.push_back(row.row);
  }
  rows.insert(rows.end(), extra.begin(), extra.end());
  rt::Window& window = manager_.window();
  window.set_rows(list_, std::move(rows));
  window.select_row(list_, highlight != 0 ? highlight : page_.selected());
}

void BrowseManager::TakeHighlight() {
  // The buffers come first: the window displays from them, and the dependent browses read their
  // range values there.
  PutHighlight();
  manager_.window().display();
  for (BrowseManager* child : dependants_) {
    child->ParentMoved();
  }
}

void BrowseManager::PutHighlight() {
  data::FileManager& file = view_.file();
  if (const LoadedRow* row = page_.SelectedRow()) {
    const auto& fields = file.table().fields();
    void* buffer = file.buffer();
    // Both lengths are checked, so a record with fewer values than the table has fields leaves the
    // remaining fields as they are.
    for (std::size_t i = 0; i < fields.size() && i < row->record.size(); ++i) {
      fields[i].set(buffer, row->record[i]);
    }
    // A change of this row writes only the version the list shows.
    if (row->version) {
      file.Remember(*row->version);
    } else {
      file.Remember();
    }
    // Done after the record, so the saved row fields, with the looked-up tables' fields and the
    // variables, have the last word.
    for (std::size_t i = 0; i < fields_.size() && i < row->fields.size(); ++i) {
      fields_[i].Restore(row->fields[i]);
    }
  } else {
    file.Clear();
    // Run on the cleared record, so that the values it computes belong to no row instead of to the
    // one shown before.
    FillRow();
  }
}

void BrowseManager::ParentMoved() {
  // Compared before Refresh replaces applied_range_. The page is read again either way; the values
  // only decide whether the highlight is kept or the list starts at the top.
  Refresh(RangeValues() == applied_range_ ? Refill::kKeepHighlight : Refill::kTop);
}

// Reads the page again after a change in the data, and touches the list and the dependent browses
// only where something differs. A browse that was never filled has nothing to bring up to date.
void BrowseManager::RefillChanged() {
  if (!filled_) {
    return;
  }
  // The whole row is copied, since reading the page replaces it and it is compared with the new
  // one below.
  std::optional<LoadedRow> kept;
  int position = 1;
  if (const LoadedRow* highlighted = page_.SelectedRow()) {
    kept = *highlighted;
    position = page_.selected();
  }
  ApplyFilter();
  applied_range_ = RangeValues();
  PrepareView();
  if (kept) {
    page_.Position(kept->bookmark.values, position);
  } else {
    page_.First();
  }
  std::vector<rt::ListRow> rows;
  rows.reserve(page_.rows().size());
  for (const LoadedRow& row : page_.rows()) {
    rows.push_back(row.row);
  }
  const rt::Window& window = manager_.window();
  if (rows != window.rows(list_) || window.selected_row(list_) != page_.selected()) {
    ShowRows();
  }
  const LoadedRow* now = page_.SelectedRow();
  // If a row was highlighted, its bookmark, version and record must all match; if none was, there
  // must still be none.
  const bool same = kept ? now != nullptr && now->bookmark == kept->bookmark &&
                               now->version == kept->version && now->record == kept->record
                         : now == nullptr;
  // Reading the page used the buffers: the highlighted row goes back into
  // them, and to the screen and the dependants only when it changed.
  if (same) {
    PutHighlight();
  } else {
    TakeHighlight();
  }
}

void BrowseManager::SetStepKeys(bool on) {
  // TakeEvent calls this after each event, so the keys are set or released only when the state
  // changes.
  if (step_keys_on_ == on) {
    return;
  }
  step_keys_on_ = on;
  rt::Window& window = manager_.window();
  for (rt::KeyCode key : StepLocator::Keys()) {
    if (on) {
      window.alert(key);
    } else {
      window.unalert(key);
    }
  }
}

void BrowseManager::StepTo(char typed) {
  // LocatorField also prepares the view, which the Scroll further down relies on.
  const data::Field* locator = LocatorField();
  if (locator == nullptr) {
    return;
  }
  const data::Field& field = *locator;
  // The field comes from this same table, so its label is found.
  const std::size_t leading = *view_.file().table().find_field(field.label());
  const auto target = step_locator_->Target(typed, field);
  if (!target) {
    return;
  }
  const auto shown = [&](const LoadedRow& row) {
    // Rows are matched by the field's plain text, whatever picture its column has.
    return CellText(ScreenValue(field, field.label(), row.record[leading]), std::nullopt);
  };
  // Typed again on a matching row: the next matching row of this page or
  // the next one; otherwise (or when none follows) the first match.
  const LoadedRow* row = page_.SelectedRow();
  if (row != nullptr && StepLocator::Begins(shown(*row), typed)) {
    // Copied because Scroll may replace the rows while the bookmark is still needed to find the
    // place again.
    const data::Bookmark current = row->bookmark;
    for (int page = 0; page < 2; ++page) {
      const auto& rows = page_.rows();
      const auto at = std::find_if(rows.begin(), rows.end(),
                                   [&](const LoadedRow& r) { return r.bookmark == current; });
      // Starts after the current row, or at the top when the scrolled page no longer holds it.
      // With rows Ana, Alba, Bea and Ana selected, typing A goes to Alba; typing it again finds no
      // match after Alba and scrolls one page to look there.
      for (auto next = at == rows.end() ? rows.begin() : at + 1; next != rows.end(); ++next) {
        if (StepLocator::Begins(shown(*next), typed)) {
          page_.Select(static_cast<int>(next - rows.begin()) + 1);
          ShowRows();
          TakeHighlight();
          return;
        }
      }
      if (page == 0 && page_.Scroll(rt::ScrollKind::kPageDown) != data::Level::kBenign) {
        break;
      }
    }
  }
  Locate(*target);
}

void BrowseManager::WindowOpened(WindowManager& manager) {
  watch_.Start();
  rt::Window& window = manager.window();
  if (const rt::ControlId select = actions_.Control(BrowseAction::kSelect); select != 0) {
    // The select button is shown only when the window was opened to choose a row.
    window.hide(select, manager.Request() != request::kSelect);
  }
}

Reply BrowseManager::TakeEvent(WindowManager& manager, const rt::Event& event) {
  Reply reply = Reply::kConsumed;
  // The editor sees each event first, and what it consumes does not reach the browse's own
  // handling.
  if (editor_ == nullptr || editor_->BeforeEvent(event) != Reply::kConsumed) {
    reply = TakeOwnEvent(manager, event);
  }
  // The step locator's keys are taken only while the list has the focus:
  // anywhere else they type as usual (into an in-place editor, say).
  if (step_locator_) {
    SetStepKeys(manager.window().focus() == list_);
  }
  // A refill put off during editing is made up for at the first event that finds the editor idle,
  // whatever that event is.
  if (refill_due_ && (editor_ == nullptr || !editor_->Editing())) {
    refill_due_ = false;
    RefillChanged();
  }
  return reply;
}

bool BrowseManager::CanComplete(WindowManager&) {
  // The window may complete only once an open edit has been written; a refusal by the editor holds
  // it back.
  return editor_ == nullptr || editor_->FinishEditing();
}

void BrowseManager::WindowClosing(WindowManager&) {
  watch_.Stop();
  if (editor_ != nullptr) {
    editor_->FinishEditing();
  }
}

Reply BrowseManager::TakeOwnEvent(WindowManager& manager, const rt::Event& event) {
  rt::Window& window = manager.window();
  switch (event.kind) {
    case rt::EventKind::kOpenWindow:
      // A refresh made before the window opened, by a parent browse for example, already filled
      // the list, so it is not read twice.
      if (!filled_) {
        Refresh(Refill::kTop);
      }
      return Reply::kPass;
    case rt::EventKind::kNewSelection:
      if (event.control == list_) {
        page_.Select(window.selected_row(list_));
        TakeHighlight();
      }
      return Reply::kPass;
    case rt::EventKind::kScroll:
      if (event.control != list_) {
        return Reply::kPass;
      }
      // The view is prepared anew with the range values of the last refresh, so the scroll goes on
      // within the same rows.
      PrepareView();
      page_.Scroll(event.scroll);
      ShowRows();
      TakeHighlight();
      return Reply::kConsumed;
    case rt::EventKind::kAlertKey:
      if (step_locator_ && event.control == list_) {
        if (const auto typed = StepLocator::CharOf(event.key)) {
          StepTo(*typed);
          return Reply::kConsumed;
        }
      }
      return Reply::kPass;
    case rt::EventKind::kContextMenu:
      if (event.control != list_ || !HasContextMenu()) {
        return Reply::kPass;
      }
      // The window's highlight can be ahead of the page's. They are brought together first, so
      // that the menu acts on the row the user sees.
      if (window.selected_row(list_) != page_.selected()) {
        page_.Select(window.selected_row(list_));
        TakeHighlight();
      }
      ShowContextMenu();
      return Reply::kConsumed;
    case rt::EventKind::kDataChanged:
      if (event.control != list_) {
        return Reply::kPass;
      }
      watch_.Taken();
      // Refilling now would replace the rows under the open editor, so it is only marked as due
      // and TakeEvent does it later.
      if (editor_ != nullptr && editor_->Editing()) {
        refill_due_ = true;
      } else {
        RefillChanged();
      }
      return Reply::kConsumed;
    case rt::EventKind::kAccepted:
      break;
    default:
      return Reply::kPass;
  }
  if (event.control == 0) {
    return Reply::kPass;
  }
  if (event.control == list_) {
    if (window.selected_row(list_) != page_.selected()) {
      page_.Select(window.selected_row(list_));
      TakeHighlight();
    }
    // In a window opened to choose a row, accepting the list selects it, and elsewhere it changes
    // it. Ask still refuses a change that is not offered.
    Ask(HasAction(BrowseAction::kSelect) ? BrowseAction::kSelect : BrowseAction::kChange);
    return Reply::kConsumed;
  }
  if (const auto action = actions_.ActionOf(event.control)) {
    Ask(*action);
    return Reply::kConsumed;
  }
  if (entry_locator_ && event.control == entry_locator_->entry()) {
    // Nothing happens when ranges fix the whole order or the entry gives no value for the field.
    // The event is passed on in either case.
    if (const data::Field* field = LocatorField()) {
      if (const auto target = entry_locator_->Target(window, *field)) {
        Locate(*target);
      }
    }
  }
  return Reply::kPass;
}

}  // namespace appkit
