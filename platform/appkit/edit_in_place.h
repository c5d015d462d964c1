#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/browse_manager.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/window_description.h"

namespace appkit {

enum class CellEditorKind {
  kEntry,  // a plain entry through the column's picture
  kFile,   // an entry with a button that asks for a file
};

// How one column of the list is edited.
struct CellEditor {
  int column = 0;     // list column, from 1
  std::string label;  // the field of the browse's table the cell shows, "RSOA:ARCHIVO"
  CellEditorKind kind = CellEditorKind::kEntry;
  // The file chooser of a file cell.
  std::string title;
  std::string filters = "All Files|*.*";
  rt::FileDialogFlags flags{.keep_directory = true, .long_names = true};
};

// Editing a browse's rows inside its list: insert adds a row and edits it,
// change edits the highlighted row, delete removes it after a question. The
// cells are edited by entries laid over the row; the row is written to its
// table as soon as it is left (Enter, another row, another control, the
// window completing or closing). Escape drops the edit. A new row is primed
// by the table's priming and then by PrimeRecord.
//
// The editors are controls of the window: Describe adds them to the window's
// description before the window is built.
class EditInPlace : public BrowseEditor {
 public:
  // The editors' controls for `list_use_name`'s cells: hidden entries (and a
  // button for each file cell), appended to the description.
  static void Describe(rt::WindowDescription& description, std::string_view list_use_name,
                       const std::vector<CellEditor>& editors);
  static std::string EditorName(std::string_view list_use_name, int column);
  static std::string ButtonName(std::string_view list_use_name, int column);

  // Takes over the browse's insert, change and delete actions.
  EditInPlace(BrowseManager& browse, std::vector<CellEditor> editors);
  ~EditInPlace() override;

  // The window's own values of a new row (the record is in the buffer, primed).
  virtual void PrimeRecord() {}

  bool Editing() const override { return editing_; }
  bool EditingNewRow() const { return editing_ && new_row_; }
  // Writes the row being edited; false (the edit goes on) when a cell does
  // not parse or the table refuses the row. A row changed or deleted
  // elsewhere since the list read it offers to reload it (the cells the user
  // changed kept over it) or to go back to the row as typed (WriteConflict).
  bool WriteRow();
  // Drops the edit: the row shows what its table holds.
  void CancelEdit();

  void Edit(BrowseAction action) override;
  Reply BeforeEvent(const rt::Event& event) override;
  bool FinishEditing() override;
  void DropEditing() override;

 private:
  struct Cell {
    CellEditor editor;
    std::size_t field = 0;
    bool known = false;
    rt::ControlId entry = 0;
    rt::ControlId button = 0;
  };

  void StartEditing(int row);
  void StopEditing();
  void PlaceEditors(int row);
  void ChooseFile(const Cell& cell);
  bool IsEditorControl(rt::ControlId control) const;
  bool DeleteRow();

  BrowseManager& browse_;
  std::vector<Cell> cells_;
  std::vector<data::Value> read_;  // the edited row as read, the base of the user's changes
  bool editing_ = false;
  bool new_row_ = false;
};

}  // namespace appkit
