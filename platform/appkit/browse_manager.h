#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/browse_actions.h"
#include "platform/appkit/browse_field.h"
#include "platform/appkit/browse_lookups.h"
#include "platform/appkit/browse_page.h"
#include "platform/appkit/list_watch.h"
#include "platform/appkit/locator.h"
#include "platform/appkit/window_item.h"
#include "platform/data/dictionary.h"
#include "platform/data/view.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/window.h"

namespace appkit {

class WindowManager;

// Carries out the update actions instead of an update window: in-place
// editing plugs in here. It sees the window's events before the browse does,
// so a row being edited is written before the highlight moves away from it.
class BrowseEditor {
 public:
  virtual ~BrowseEditor() = default;
  // Insert, change or delete, with the highlighted row in the buffer.
  virtual void Edit(BrowseAction action) = 0;
  virtual Reply BeforeEvent(const rt::Event& event) = 0;
  // The window completes or closes: a row being edited is written.
  virtual bool FinishEditing() = 0;
  // The rows are about to be replaced (the parent moved): the edit ends
  // without writing.
  virtual void DropEditing() = 0;
  // A row is being edited: a refill for others' writes waits until it ends.
  virtual bool Editing() const = 0;
};

// A list control over a view: sort orders, ranges on a parent's record,
// entry and step locators, a filter hook called before every fill, a row
// fill hook, update and select controls and their actions, and page loading
// driven by the list's scroll events. Only a page of rows is ever held; the
// record buffer holds the highlighted row whenever the window's own steps run.
//
// While the window is open the list follows the writes of other windows,
// threads and programs: a committed write to its table (when announced) or a
// table it watches (WatchTable) refills it within a fraction of a second, on
// its own thread, keeping the highlighted row where it stands and leaving the
// focus and a row being edited in place alone (that refill waits for the
// edit to end).
//
// A window's browse derives from it to override ApplyFilter and FillRow.
class BrowseManager : public WindowItem {
 public:
  // Adds itself to the manager's items.
  BrowseManager(WindowManager& manager, data::View& view, rt::ControlId list);
  ~BrowseManager() override;
  BrowseManager(const BrowseManager&) = delete;
  BrowseManager& operator=(const BrowseManager&) = delete;

  // --- row fields: the first ones are the list's columns, in order ---
  // False when the table has no field with that label.
  bool AddField(const data::FileManager& file, std::string_view label);
  void AddField(std::string_view label, rt::Binding binding);
  template <typename T>
  void AddVariable(std::string_view label, T& variable) {
    AddField(label, rt::bind_variable(variable));
  }
  // The label of the row field shown in a column (from 1); empty when none.
  std::string ColumnLabel(int column) const;
  // The row field shown in a column, when it is a field of the view's table.
  const data::Field* ColumnField(int column) const;

  // --- sort orders ---
  // A key order; the first one added is in force at first. Returns its number
  // from 1.
  int AddSortOrder(const data::Key& key);
  int Sort() const { return sort_; }
  // Chooses a key order and refills when it differs from the one in force.
  data::Level SetSort(int sort);
  // Replaces the sort in force with an order given as field labels (the
  // window's own choice, e.g. a Shift-click on a column): empties the list,
  // applies the order and refills from the top. Refused labels leave
  // everything as it was.
  data::Level SetOrder(std::string_view labels);
  // An order handed over by header sorting: the same as SetOrder, except
  // that header sorting is not told to forget its state; an empty text
  // restores the key order in force and refreshes.
  data::Level ApplyHeaderOrder(std::string_view labels);
  // Called whenever the browse's own sort changes to another one.
  void OnSortChanged(std::function<void()> step) { sort_changed_.push_back(std::move(step)); }
  // The order in force as labels ("RSO:PRIORIDAD, RSO:CODACCIDENTE").
  std::string OrderText() const;

  // --- ranges ---
  // Only rows whose field equals the parent's field as it stands in the
  // parent's buffer at each fill. False when a label is unknown.
  bool AddRange(std::string_view field_label, const data::FileManager& parent,
                std::string_view parent_label);
  // Every link of a relation from this browse's table to the parent's.
  bool AddRange(const data::Relation& relation, const data::FileManager& parent);
  // Makes `child` refill whenever this browse's highlight moves.
  void AddDependant(BrowseManager& child);

  // --- locators (on the order's first field that no range fixes) ---
  void AddEntryLocator(rt::ControlId entry);
  void AddStepLocator();

  // --- hooks ---
  // Called before every fill; a window sets its SQL condition here.
  virtual void ApplyFilter() {}
  // Called with each row's record in the buffer before its row fields are
  // copied: a window computes its row locals here.
  virtual void FillRow() {}
  // Called while each row of a page being read stands in the buffer, before
  // any row's fill: a window notes here, with Lookups().Note, the rows its
  // FillRow will fetch, and they are read together, a statement per table.
  virtual void NoteRowLookups() {}
  // Sets the view's condition (a leading "+" adds it to the view's own).
  void SetFilter(std::string_view condition);
  // Where a row fill reads related rows: each once, while unchanged.
  BrowseLookups& Lookups() { return lookups_; }

  // --- others' writes ---
  // Writes to `table` (a prefix) change what the list shows too: a table its
  // filter or row fill reads.
  void WatchTable(std::string_view table) { watch_.Watch(table); }

  // --- actions ---
  void SetUpdateControls(rt::ControlId insert, rt::ControlId change, rt::ControlId remove);
  // Shown only when the window was opened to select (request 4).
  void SetSelectControl(rt::ControlId select);
  // The update window the insert, change and delete actions run.
  void SetUpdateWindow(int number) { update_window_ = number; }
  void SetEditor(BrowseEditor* editor) { editor_ = editor; }
  void RemoveAction(BrowseAction action);
  bool HasAction(BrowseAction action) const;
  void RemoveContextMenu() { actions_.RemoveMenu(); }
  bool HasContextMenu() const { return actions_.HasMenu(); }
  // What the context menu offers now: the actions not withdrawn (select only
  // when selecting); empty when the menu was removed. A right-click on the
  // list shows it and carries out the item chosen.
  std::vector<ContextItem> ContextMenu() const;
  // Carries out an action for the highlighted row (a button, a double-click,
  // a context-menu choice). Withdrawn actions do nothing.
  void Ask(BrowseAction action);

  // --- paging and filling ---
  // Rows held at once; by default a few more than the list shows at its
  // present size.
  void SetPageSize(std::size_t rows);
  std::size_t PageSize() const { return page_.Size(); }
  enum class Refill { kKeepHighlight, kTop, kBottom };
  // Refills the page: the filter hook, the range, then the rows.
  data::Level Refresh(Refill how = Refill::kKeepHighlight);
  // Refills with the row of that bookmark highlighted, or the first row after
  // it when it no longer qualifies.
  data::Level RefreshAt(const data::Bookmark& row);
  // Highlights the first row at or after a value of the locators' field.
  data::Level Locate(const data::Value& leading);
  // Refills with the record now in the buffer highlighted (one just saved).
  data::Level RefreshRecord();
  // Shows the page's rows again, plus `extra` rows after them (a row being
  // inserted in place), and highlights row `highlight` (0: the page's).
  void ShowRows(const std::vector<rt::ListRow>& extra = {}, int highlight = 0);

  // --- state ---
  rt::ControlId list() const { return list_; }
  data::View& view() const { return view_; }
  WindowManager& manager() const { return manager_; }
  const BrowsePage& page() const { return page_; }
  bool Filled() const { return filled_; }
  // Puts the highlighted row back into the buffers and the window (or clears
  // the buffer when nothing is highlighted) and refills the dependants.
  void TakeHighlight();

  // --- the window's life ---
  void WindowOpened(WindowManager& manager) override;
  Reply TakeEvent(WindowManager& manager, const rt::Event& event) override;
  bool CanComplete(WindowManager& manager) override;
  void WindowClosing(WindowManager& manager) override;

 private:
  struct Range {
    std::size_t field;  // in the view's table
    const data::FileManager* parent;
    std::size_t parent_field;
  };

  LoadedRow MakeRow(const data::Bookmark& bookmark, std::vector<data::Value> record);
  void PrepareView();
  void FitPageToList();
  // Writes a row being edited in place before the rows are read again; one
  // the table refuses (the user was told) is dropped.
  void SettleEditor();
  Reply TakeOwnEvent(WindowManager& manager, const rt::Event& event);
  // Items whose control is disabled, and those needing a row while none is
  // highlighted, are shown disabled.
  void ShowContextMenu();
  void SortChanged();
  data::Level ApplyOrderText(std::string_view labels);
  void StepTo(char typed);
  void SetStepKeys(bool on);
  std::vector<data::Value> RangeValues() const;
  // The first order part no range fixes: where the locators look.
  std::size_t FreeOrderPart() const;
  const data::Field* LocatorField();
  void ParentMoved();
  // Another window, thread or program wrote what the list shows: the page is
  // read again around the highlighted row, kept at its place; the buffers
  // and dependants are refilled only when that row changed or went.
  void RefillChanged();
  // The highlighted row back into the buffers, and nothing more.
  void PutHighlight();

  WindowManager& manager_;
  data::View& view_;
  rt::ControlId list_;
  std::vector<RowField> fields_;
  std::vector<std::optional<rt::Picture>> pictures_;  // per column
  std::vector<const data::Key*> sorts_;
  int sort_ = 0;
  std::string order_text_;  // an order in force instead of the key order
  std::vector<std::function<void()>> sort_changed_;
  std::vector<Range> ranges_;
  std::vector<data::Value> applied_range_;
  std::vector<BrowseManager*> dependants_;
  std::optional<EntryLocator> entry_locator_;
  std::optional<StepLocator> step_locator_;
  bool step_keys_on_ = false;
  std::string filter_;
  BrowseActions actions_;
  BrowseLookups lookups_;
  bool page_size_fixed_ = false;
  int update_window_ = 0;
  BrowseEditor* editor_ = nullptr;
  bool filled_ = false;
  bool refill_due_ = false;  // others wrote while a row was being edited
  BrowsePage page_;
  ListWatch watch_;
};

}  // namespace appkit
