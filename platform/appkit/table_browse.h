#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/appkit/browse_manager.h"
#include "platform/appkit/field_titles.h"
#include "platform/appkit/record_form.h"
#include "platform/appkit/resizer.h"
#include "platform/appkit/toolbar.h"
#include "platform/appkit/window_manager.h"
#include "platform/data/relation_manager.h"
#include "platform/data/view.h"

namespace appkit {

// A table read beside each row by one of its keys, its key fields taken from
// the row's own, so a column can show a related name (a contact's client).
struct JoinedTable {
  data::FileManager* file = nullptr;
  std::string key;  // "PRO:PROLLAVE"
  // (joined table's field, browsed table's field) for each key component.
  std::vector<std::pair<std::string, std::string>> links;
};

// A column whose text is worked out for each row from the buffers as the row
// fill leaves them; its name stands among the columns' labels.
struct ComputedColumn {
  std::string name;  // "LOC:ENGRUPO"
  std::function<std::string()> value;
  int width = 40;      // dialog units
  bool count = false;  // a number: aligned right, as the number fields are
};

// An order given as field labels ("RSO:COD_SOPORTE, RSO:ESTADO"), in place
// of the table's keys.
struct LabelOrder {
  std::string name;
  std::string labels;
};

enum class TableUpdates {
  kNone,        // lists, and selects when asked to (request 4)
  kRecordForm,  // also inserts, changes and deletes through the record form
};

enum class StartRow {
  kFirst,     // the first row of the order
  kAtBuffer,  // the first row at or after the first key's values in the buffer
};

// What a table browse shows beyond what the dictionary says of its table.
struct TableBrowseOptions {
  std::string caption;  // empty: the table's name
  // The help id of the browse's help page, which its record form shows too.
  std::string help_id;
  // The columns' labels in order: fields of the table or of a joined table,
  // or computed columns' names (a label naming none of these is left out).
  // Empty: every field of the table.
  std::vector<std::string> columns;
  FieldTitles titles;  // headers, form prompts and order names
  // Characters a column shows where its field's width says too much (short
  // codes kept in wide fields), by label.
  std::vector<std::pair<std::string, std::size_t>> characters;
  std::vector<JoinedTable> joins;
  std::vector<ComputedColumn> computed;
  // Empty: one order per key of the table, the primary key first.
  std::vector<LabelOrder> orders;
  TableUpdates updates = TableUpdates::kNone;
  // The record form's caption (the browse's when empty), its required
  // fields, and the prompts it words otherwise than `titles`.
  RecordFormOptions form;
  StartRow start = StartRow::kFirst;
  int height = 200;  // dialog units; the width follows the columns
};

// A browse of any table, built from its description in the dictionary: a
// column per field (the field's name as header; its type and width give the
// picture and the column's width), a choice of orders when there are
// several (named "Por" and the key's fields), an entry locator and a step
// locator on the order's first field, "Seleccionar" when opened with request
// 4 (the chosen row stays in the buffer, response 1; closing answers 2), and
// insert, change and delete through the table's record form.
class TableBrowse : public WindowManager {
 public:
  static constexpr std::string_view kOrder = "?Orden";
  static constexpr std::string_view kLocator = "?Locator";
  static constexpr std::string_view kList = "?List";
  static constexpr std::string_view kSelect = "?Select";
  static constexpr std::string_view kInsert = "?Insert";
  static constexpr std::string_view kChange = "?Change";
  static constexpr std::string_view kDelete = "?Delete";
  static constexpr std::string_view kClose = "?Close";

  TableBrowse(data::FileManager& file, TableBrowseOptions options,
              RequestChannel& requests = ThisThreadRequests());
  ~TableBrowse() override;

  // Opens the table through `relation` (whose file is the browsed one), and
  // saves and deletes through it, so its rules apply.
  void SetRelation(data::RelationManager* relation) { relation_ = relation; }

  // The browse's window.
  static rt::WindowDescription Describe(const data::FileManager& file,
                                        const TableBrowseOptions& options);
  // "Por Cliente y Contacto": the key's fields, less the primary key's fields
  // a key that is not unique ends with (they only break its ties).
  static std::string OrderName(const data::Table& table, const data::Key& key,
                               const FieldTitles& titles);

  // Opens the files; an open that fails is told (when the file's own handler
  // did not) and the window does not open.
  Level Init() override;
  void Open() override;
  Level Kill() override;
  Reply TakeNewSelection(const rt::Event& event) override;

 private:
  class Rows;
  struct Order {
    std::string name;
    int sort = 0;        // a key order's number in the browse; 0 for labels
    std::string labels;  // an order by labels
  };

  // The names of the orders offered, as the order choice lists them.
  static std::vector<std::string> OrderNames(const data::Table& table,
                                             const TableBrowseOptions& options);
  std::optional<data::Bookmark> KeyInBuffer() const;
  void ChooseOrder(int choice);
  void RunForm();
  Level OpenFiles();
  void TellOpenFailure();
  void CloseFiles();

  data::FileManager& file_;
  TableBrowseOptions options_;
  data::RelationManager* relation_ = nullptr;
  data::View view_;
  std::vector<Order> orders_;
  std::unique_ptr<Rows> rows_;
  Toolbar toolbar_;
  Resizer resizer_;
  std::optional<data::Bookmark> start_;
  bool opened_ = false;
};

}  // namespace appkit
