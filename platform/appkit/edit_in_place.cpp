/*
 * Lets the user edit a browse row through entries laid over the list's cells, and writes the row
 * when the user leaves it. Describe must add the hidden controls before the window is built,
 * because the constructor looks them up by the same generated names. Edit opens an edit through
 * StartEditing, which binds the entries to the file's record buffer; BeforeEvent then turns window
 * events into calls to WriteRow, CancelEdit or ChooseFile. StopEditing closes the edit on both the
 * written and the dropped path. These steps share the buffer, read_, editing_ and new_row_.
 */
#include "platform/appkit/edit_in_place.h"

#include <algorithm>
#include <utility>

#include "platform/appkit/browse_field.h"
#include "platform/appkit/file_dialog.h"
#include "platform/appkit/window_manager.h"
#include "platform/appkit/write_conflict.h"
#include "platform/data/errors.h"
#include "platform/runtime/list_format.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

// Rows and the header line of a list, and the file button beside a cell, in
// dialog units.
constexpr int kRowHeight = 10;
constexpr int kHeaderHeight = 10;
constexpr int kButtonWidth = 12;
constexpr int kDefaultCellWidth = 40;

constexpr std::string_view kDeleteQuestion = "¿Desea borrar este registro?";

// An editor's link to one field of the record in this thread's buffer. The
// half of a date-time pair that the label names is read and written alone.
rt::Binding bind_field(data::FileManager& file, std::size_t index, std::string label) {
  // The closures below keep references to this field and to the file, so both must outlive the
  // binding; StopEditing unbinds the entries when the edit ends.
  const data::Field& field = file.table().fields()[index];
  const bool time_half =
      !field.time_label().empty() && rt::upper(field.time_label()) == rt::upper(label);
  return {[&file, &field, label] { return ScreenValue(field, label, field.get(file.buffer())); },
          [&file, &field, time_half](const rt::FieldValue& typed) {
            void* buffer = file.buffer();
            if (field.type() != data::FieldType::kDateTime) {
              const auto value = FieldValueOf(field, typed);
              return value && field.set(buffer, *value);
            }
            // The pair is read back first so that the half not being edited survives: typing 10:30
            // in the time cell over 5 May 09:00 stores 5 May 10:30.
            const data::Value current = field.get(buffer);
            data::DateTime pair;
            if (const auto* held = std::get_if<data::DateTime>(&current)) {
              pair = *held;
            }
            if (time_half) {
              const auto* time = std::get_if<rt::ClockTime>(&typed);
              // An empty value (monostate) resets this half; any other value that is not a time is
              // refused and the buffer stays as it was.
              if (time == nullptr && !std::holds_alternative<std::monostate>(typed)) {
                return false;
              }
              pair.time = time ? *time : rt::ClockTime{};
            } else {
              const auto* date = std::get_if<rt::Date>(&typed);
              if (date == nullptr && !std::holds_alternative<std::monostate>(typed)) {
                return false;
              }
              pair.date = date ? *date : rt::Date{};
            }
            // A pair without a date is stored as an empty value, so a time typed while the date is
            // null is not kept.
            return field.set(buffer, pair.date.is_null() ? data::Value{} : data::Value{pair});
          },
          ShapeOf(field, time_half)};
}

// The result is a view of the caller's text and must not outlive it.
std::string_view without_mark(std::string_view use_name) {
  if (!use_name.empty() && use_name.front() == '?') {
    use_name.remove_prefix(1);
  }
  return use_name;
}

}  // namespace

// List "?List" and column 3 give "?EIP:List:3", and ButtonName adds ":Buscar". Describe and the
// constructor must pass the same list name and column, or the cell will not find its controls.
std::string EditInPlace::EditorName(std::string_view list_use_name, int column) {
  return "?EIP:" + std::string(without_mark(list_use_name)) + ":" + std::to_string(column);
}

std::string EditInPlace::ButtonName(std::string_view list_use_name, int column) {
  return EditorName(list_use_name, column) + ":Buscar";
}

void EditInPlace::Describe(rt::WindowDescription& description, std::string_view list_use_name,
                           const std::vector<CellEditor>& editors) {
  const auto list = std::find_if(
      description.controls.begin(), description.controls.end(),
      [&](const rt::ControlDescription& control) { return control.use_name == list_use_name; });
  if (list == description.controls.end()) {
    return;
  }
  // A copy, because the push_back calls below may reallocate the controls and leave the iterator
  // dangling.
  const rt::ControlDescription described_list = *list;
  const auto format = rt::ListFormat::parse(described_list.format);
  for (const CellEditor& editor : editors) {
    rt::ControlDescription entry;
    entry.use_name = EditorName(list_use_name, editor.column);
    entry.kind = rt::ControlKind::kEntry;
    if (format && editor.column >= 1 && editor.column <= static_cast<int>(format->columns.size())) {
      entry.picture = format->columns[static_cast<std::size_t>(editor.column - 1)].picture;
    }
    entry.parent = described_list.parent;
    // The list's rectangle only holds the place; PlaceEditors moves the control over its cell when
    // an edit starts.
    entry.at = described_list.at;
    entry.flags.hidden = true;
    description.controls.push_back(entry);
    if (editor.kind == CellEditorKind::kFile) {
      rt::ControlDescription button;
      button.use_name = ButtonName(list_use_name, editor.column);
      button.kind = rt::ControlKind::kButton;
      button.text = "...";
      button.tip = editor.title;
      button.parent = described_list.parent;
      button.at = described_list.at;
      button.flags.hidden = true;
      description.controls.push_back(button);
    }
  }
}

// A cell is kept only if its label names a field of the table and its entry exists in the window;
// others are dropped without notice. With no cells left, Edit does nothing, not even a delete.
EditInPlace::EditInPlace(BrowseManager& browse, std::vector<CellEditor> editors) : browse_(browse) {
  const rt::Window& window = browse_.manager().window();
  const std::string list_name = window.control_description(browse_.list()).use_name;
  const data::Table& table = browse_.view().file().table();
  for (CellEditor& editor : editors) {
    Cell cell;
    if (const auto field = table.find_field(editor.label)) {
      cell.field = *field;
      cell.known = true;
    }
    cell.entry = window.control(EditorName(list_name, editor.column));
    if (editor.kind == CellEditorKind::kFile) {
      cell.button = window.control(ButtonName(list_name, editor.column));
    }
    // Moved last, since the lookups above still read the editor's label, column and kind.
    cell.editor = std::move(editor);
    if (cell.known && cell.entry != 0) {
      cells_.push_back(std::move(cell));
    }
  }
  // The destructor calls the browse again to clear this pointer, so the browse must outlive this
  // object.
  browse_.SetEditor(this);
}

EditInPlace::~EditInPlace() {
  browse_.SetEditor(nullptr);
}

void EditInPlace::Edit(BrowseAction action) {
  // A row still being edited is written first; if it is refused, the new action is dropped and the
  // old edit goes on.
  if (cells_.empty() || !FinishEditing()) {
    return;
  }
  data::FileManager& file = browse_.view().file();
  switch (action) {
    case BrowseAction::kInsert: {
      if (file.Prime() == data::Level::kFatal) {
        return;
      }
      // Runs after Prime so that the window's values win over the table's, and before
      // StartEditing, which copies the buffer into read_ and shows it in the entries.
      PrimeRecord();
      new_row_ = true;
      rt::ListRow blank;
      if (const rt::ListFormat* format = browse_.manager().window().list_format(browse_.list())) {
        blank.cells.resize(format->columns.size());
      }
      const int row = static_cast<int>(browse_.page().rows().size()) + 1;
      browse_.ShowRows({blank}, row);
      StartEditing(row);
      return;
    }
    case BrowseAction::kChange:
      if (browse_.page().SelectedRow() == nullptr) {
        return;
      }
      new_row_ = false;
      StartEditing(browse_.page().selected());
      return;
    case BrowseAction::kDelete:
      DeleteRow();
      return;
    case BrowseAction::kSelect:
      return;
  }
}

// Returns true only when the record was deleted. The highlight just tells whether there is
// something to delete; the delete itself goes through the file, whose buffer must hold that row.
bool EditInPlace::DeleteRow() {
  if (browse_.page().SelectedRow() == nullptr) {
    return false;
  }
  if (rt::message_box(kDeleteQuestion, {}, rt::MessageIcon::kQuestion,
                      rt::kButtonYes | rt::kButtonNo, rt::kButtonNo) != rt::kButtonYes) {
    return false;
  }
  data::FileManager& file = browse_.view().file();
  if (file.Delete() != data::Level::kBenign) {
    if (data::is_conflict(data::last_error().code)) {
      std::vector<data::Value> read = WriteConflict::ValuesOf(file);
      if (WriteConflict::Resolve(
              file, WriteConflict::Write::kDelete, read, browse_.manager().Errors(),
              browse_.manager().window().state().caption) != WriteConflict::Outcome::kBack) {
        browse_.Refresh(BrowseManager::Refill::kKeepHighlight);
        return false;
      }
    } else if (file.Errors() == nullptr) {
      // Shown here only when the file has no error handler; otherwise reporting is left to that
      // handler.
      rt::message_box(data::last_error().message, {}, rt::MessageIcon::kExclamation);
    }
    browse_.TakeHighlight();
    return false;
  }
  browse_.Refresh(BrowseManager::Refill::kKeepHighlight);
  return true;
}

void EditInPlace::StartEditing(int row) {
  rt::Window& window = browse_.manager().window();
  data::FileManager& file = browse_.view().file();
  editing_ = true;
  // Taken before the entries can change the buffer, because WriteRow hands it to WriteConflict as
  // the row before the user's changes.
  read_ = WriteConflict::ValuesOf(file);
  for (const Cell& cell : cells_) {
    window.bind(cell.entry, bind_field(file, cell.field, cell.editor.label));
    window.display(cell.entry);
    window.unhide(cell.entry);
    if (cell.button != 0) {
      window.unhide(cell.button);
    }
  }
  PlaceEditors(row);
  // These keys reach BeforeEvent as kAlertKey events. StopEditing has to undo both, or they would
  // stay alerted after the edit.
  window.alert(rt::key::kEnter);
  window.alert(rt::key::kEscape);
  window.select(cells_.front().entry);
}

// Neither writes nor restores the buffer. It also clears new_row_, so whatever depends on that
// flag must run first, as WriteRow's choice between Insert and Update does.
void EditInPlace::StopEditing() {
  rt::Window& window = browse_.manager().window();
  for (const Cell& cell : cells_) {
    window.hide(cell.entry);
    window.unbind(cell.entry);
    if (cell.button != 0) {
      window.hide(cell.button);
    }
  }
  window.unalert(rt::key::kEnter);
  window.unalert(rt::key::kEscape);
  editing_ = false;
  new_row_ = false;
}

void EditInPlace::PlaceEditors(int row) {
  rt::Window& window = browse_.manager().window();
  rt::Rect list = window.state(browse_.list()).at;
  if (list.width == 0 && list.height == 0) {
    list = window.control_description(browse_.list()).at;
  }
  const rt::ListFormat* format = window.list_format(browse_.list());
  // Rows past the list's height are held on its last line. With y 20 and height 50 the bottom is
  // 60: row 3 lands at 20 + 10 + 20 = 50, while row 9 would land at 110 and is placed at 60. The
  // max keeps the editors of a very short list below its header.
  const int bottom = std::max(list.y + kHeaderHeight, list.y + list.height - kRowHeight);
  const int y = std::min(list.y + kHeaderHeight + (row - 1) * kRowHeight, bottom);
  for (const Cell& cell : cells_) {
    int x = list.x;
    int width = kDefaultCellWidth;
    if (format != nullptr) {
      const int column =
          std::clamp(cell.editor.column, 1, static_cast<int>(format->columns.size()));
      // Adds up the columns to the left: with widths 40, 60 and 30, column 3 starts 100 units from
      // the list's left edge.
      for (int before = 1; before < column; ++before) {
        x += format->columns[static_cast<std::size_t>(before - 1)].width;
      }
      // At least 24 units, so a file cell still has 12 for its entry once the button takes 12.
      width =
          std::max(format->columns[static_cast<std::size_t>(column - 1)].width, kButtonWidth * 2);
    }
    if (cell.button != 0) {
      window.set_rect(cell.entry, {x, y, width - kButtonWidth, kRowHeight});
      window.set_rect(cell.button, {x + width - kButtonWidth, y, kButtonWidth, kRowHeight});
    } else {
      window.set_rect(cell.entry, {x, y, width, kRowHeight});
    }
  }
}

void EditInPlace::ChooseFile(const Cell& cell) {
  rt::Window& window = browse_.manager().window();
  FileDialogClass chooser;
  chooser.Init(cell.editor.title, cell.editor.filters, cell.editor.flags);
  if (const auto path = chooser.Ask(rt::clip(window.text(cell.entry)))) {
    window.set_text(cell.entry, *path);
    // Passes the new text through the entry's binding, so the record buffer holds the path too.
    window.update(cell.entry);
  }
  window.select(cell.entry);
}

bool EditInPlace::IsEditorControl(rt::ControlId control) const {
  return std::any_of(cells_.begin(), cells_.end(), [control](const Cell& cell) {
    // A cell without a button holds 0 there; the check keeps a control number of 0 from matching
    // it.
    return control == cell.entry || (cell.button != 0 && control == cell.button);
  });
}

bool EditInPlace::WriteRow() {
  if (!editing_) {
    // With no edit open there is nothing to refuse, so FinishEditing can be called at any time.
    return true;
  }
  rt::Window& window = browse_.manager().window();
  // Moves the entries into the buffer before the table is touched; the first one refused stops the
  // write and leaves the edit open.
  for (const Cell& cell : cells_) {
    if (!window.update(cell.entry)) {
      return false;
    }
  }
  data::FileManager& file = browse_.view().file();
  const data::Level level = new_row_ ? file.Insert() : file.Update();
  if (level != data::Level::kBenign) {
    if (data::is_conflict(data::last_error().code)) {
      if (WriteConflict::Resolve(file, WriteConflict::Write::kChange, read_,
                                 browse_.manager().Errors(),
                                 window.state().caption) == WriteConflict::Outcome::kReloaded) {
        // After a reload the buffer holds other values, which the entries must show; on the other
        // outcomes they keep what was typed.
        for (const Cell& cell : cells_) {
          window.display(cell.entry);
        }
      }
    } else if (file.Errors() == nullptr) {
      rt::message_box(data::last_error().message, {}, rt::MessageIcon::kExclamation);
    }
    window.select(cells_.front().entry);
    return false;
  }
  // Closed before the refresh, so Editing() is already false while the browse updates its list.
  StopEditing();
  browse_.RefreshRecord();
  return true;
}

void EditInPlace::CancelEdit() {
  if (!editing_) {
    return;
  }
  StopEditing();
  browse_.Refresh(BrowseManager::Refill::kKeepHighlight);
}

bool EditInPlace::FinishEditing() {
  return WriteRow();
}

// Closes the editors without writing and, unlike CancelEdit, without refreshing the browse.
void EditInPlace::DropEditing() {
  if (editing_) {
    StopEditing();
  }
}

Reply EditInPlace::BeforeEvent(const rt::Event& event) {
  if (!editing_) {
    return Reply::kPass;
  }
  rt::Window& window = browse_.manager().window();
  switch (event.kind) {
    case rt::EventKind::kAlertKey:
      if (event.key == rt::key::kEnter) {
        WriteRow();
        return Reply::kConsumed;
      }
      if (event.key == rt::key::kEscape) {
        CancelEdit();
        return Reply::kConsumed;
      }
      return Reply::kPass;
    case rt::EventKind::kAccepted:
      // The buttons are checked first because IsEditorControl matches them too and would consume
      // the press without opening the chooser.
      for (const Cell& cell : cells_) {
        if (cell.button != 0 && event.control == cell.button) {
          ChooseFile(cell);
          return Reply::kConsumed;
        }
      }
      if (IsEditorControl(event.control)) {
        return Reply::kConsumed;
      }
      // Another control was accepted: its event goes on only once the row is written.
      return WriteRow() ? Reply::kPass : Reply::kConsumed;
    case rt::EventKind::kSelected:
      if (event.control != 0 && !IsEditorControl(event.control)) {
        // The result is not needed: when the table refuses the row, WriteRow itself moves the
        // focus back to the first cell.
        WriteRow();
      }
      return Reply::kPass;
    case rt::EventKind::kNewSelection: {
      if (event.control != browse_.list()) {
        return Reply::kPass;
      }
      // The row clicked, to highlight once the edited row is written.
      const int clicked = window.selected_row(browse_.list());
      const auto& rows = browse_.page().rows();
      std::optional<data::Bookmark> target;
      if (clicked >= 1 && clicked <= static_cast<int>(rows.size())) {
        target = rows[static_cast<std::size_t>(clicked - 1)].bookmark;
      }
      if (!WriteRow()) {
        return Reply::kConsumed;
      }
      if (target) {
        browse_.RefreshAt(*target);
      }
      return Reply::kPass;
    }
    case rt::EventKind::kScroll:
      if (event.control != browse_.list()) {
        return Reply::kPass;
      }
      return WriteRow() ? Reply::kPass : Reply::kConsumed;
    default:
      return Reply::kPass;
  }
}

}  // namespace appkit
