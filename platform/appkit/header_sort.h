#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/table.h"
#include "platform/data/view.h"
#include "platform/runtime/event.h"

namespace appkit {

class BrowseManager;

// Sorting a browse by a click on a column header. The first click on a column
// sorts by its field ascending, the next descending, the third gives the
// browse back its own sort; a click on another column starts again there.
// Within equal values rows keep the order of the browse's own key. The browse
// is handed an order text (empty: its own sort again) and forgets nothing of
// its own; this object forgets its state whenever the browse's own sort
// changes to another order. The list's header shows the column sorted by
// and its direction (the list's sort mark), none while the browse's own sort
// is in force. With storage (a settings file and section) the
// last header sort is kept for the next opening; with none it is not.
class HeaderSort {
 public:
  HeaderSort();
  ~HeaderSort();
  HeaderSort(const HeaderSort&) = delete;
  HeaderSort& operator=(const HeaderSort&) = delete;

  // `own_key` is the browse's own order; `view` the browse's view.
  void Init(BrowseManager& browse, rt::ControlId list, const data::Key& own_key, data::View& view,
            std::string_view storage_file = {}, std::string_view storage_section = {});
  // Releases the browse; keeps the state in the storage when there is one.
  void Kill();

  // True when the event was a header click of this list that sorted it: the
  // window then does nothing more with the event.
  bool TakeEvent(const rt::Event& event);
  // Forgets the header state (the browse's own sort is in force).
  void ResetState();

  // The column sorted by (from 1; 0: none) and its direction.
  int SortedColumn() const { return column_; }
  bool Descending() const { return descending_; }
  // The order text handed to the browse for the state now; empty for none.
  std::string OrderText() const;
  // The column's header as it shows the sort: the text with an arrow
  // appended on the sorted column ("▲" ascending, "▼" descending).
  std::string MarkedHeader(int column, std::string_view header) const;

 private:
  void Apply();
  // Puts the state on the list's header.
  void Mark();
  void Load();

  struct Alive {
    HeaderSort* self;
  };
  std::shared_ptr<Alive> alive_;
  BrowseManager* browse_ = nullptr;
  rt::ControlId list_ = 0;
  const data::Key* own_key_ = nullptr;
  const data::Table* table_ = nullptr;
  std::string storage_file_;
  std::string storage_section_;
  int column_ = 0;
  bool descending_ = false;
};

}  // namespace appkit
