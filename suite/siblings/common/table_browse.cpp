#include "suite/siblings/common/table_browse.h"

#include <deque>
#include <optional>
#include <string_view>

#include "platform/appkit/browse_manager.h"
#include "platform/appkit/error_class.h"
#include "platform/appkit/resizer.h"
#include "platform/appkit/toolbar.h"
#include "platform/appkit/window_manager.h"
#include "platform/data/view.h"
#include "platform/runtime/text.h"
#include "suite/siblings/common/browse_layout.h"
#include "suite/siblings/common/global_requests.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/record_form.h"

namespace siblings {
namespace {

namespace c = browse_controls;

// The prefix of a label: "PROT" of "PROT:NOMBRE".
std::string_view PrefixOf(std::string_view label) {
  return label.substr(0, label.find(':'));
}

bool SamePrefix(const data::FileManager& file, std::string_view label) {
  return rt::upper(file.table().prefix()) == rt::upper(PrefixOf(label));
}

// The browse's rows, each with the related rows of its joined tables read
// into their buffers first, so joined columns show the related names, and
// then its computed values.
class JoiningBrowse : public appkit::BrowseManager {
 public:
  JoiningBrowse(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
                const TableBrowse& spec)
      : BrowseManager(manager, view, list), spec_(spec) {
    for (const BrowseColumn& column : spec.columns) {
      if (column.compute) {
        AddVariable(column.label, computed_.emplace_back());
      } else {
        AddField(*FileOf(column.label), column.label);
      }
    }
    // The joined rows' keys ride along, so a highlighted row leaves its
    // related row's key in that table's buffer too.
    for (const JoinedTable& join : spec.joins) {
      for (const auto& link : join.links) {
        AddField(*join.file, link.first);
      }
    }
  }

  void FillRow() override {
    Join();
    std::size_t next = 0;
    for (const BrowseColumn& column : spec_.columns) {
      if (column.compute) {
        computed_[next++] = column.compute();
      }
    }
  }

 private:
  const data::FileManager* FileOf(std::string_view label) const {
    for (const JoinedTable& join : spec_.joins) {
      if (SamePrefix(*join.file, label)) {
        return join.file;
      }
    }
    return spec_.file;
  }

  void Join() {
    const data::FileManager& own = *spec_.file;
    for (const JoinedTable& join : spec_.joins) {
      join.file->Clear();
      for (const auto& [joined_label, own_label] : join.links) {
        const auto joined = join.file->table().find_field(joined_label);
        const auto from = own.table().find_field(own_label);
        if (joined && from) {
          join.file->table().fields()[*joined].set(join.file->buffer(),
                                                   own.table().fields()[*from].get(own.buffer()));
        }
      }
      join.file->TryFetch(join.key);
    }
  }

  const TableBrowse& spec_;
  std::deque<std::string> computed_;  // addresses stay put: the row fields hold them
};

class BrowseWindow : public appkit::WindowManager {
 public:
  BrowseWindow(const TableBrowse& spec, const ModuleLife& module)
      : WindowManager(BrowseLayout(spec), GlobalRequests()),
        spec_(spec),
        module_(module),
        view_(*spec.file),
        browse_(*this, view_, control(c::kList), spec) {
    SetErrors(&module.Errors());
    SetCancelControl(control(c::kClose));
    for (const BrowseOrder& order : spec.orders) {
      if (const data::Key* key = spec.file->table().find_key(order.key)) {
        key_sorts_.push_back(browse_.AddSortOrder(*key));
      } else {
        key_sorts_.push_back(0);
      }
    }
    browse_.AddEntryLocator(control(c::kLocator));
    browse_.AddStepLocator();
    browse_.SetSelectControl(control(c::kSelect));
    toolbar_.SetList(control(c::kList));
    toolbar_.SetTarget(appkit::ToolbarAction::kSelect, control(c::kSelect));
    if (spec.kind == BrowseKind::kRegister) {
      browse_.SetUpdateControls(control(c::kInsert), control(c::kChange), control(c::kDelete));
      browse_.SetUpdateWindow(kFormWindow);
      AddUpdateWindow(kFormWindow, [this] { RunRecordForm(spec_, module_); });
      toolbar_.SetTarget(appkit::ToolbarAction::kInsert, control(c::kInsert));
      toolbar_.SetTarget(appkit::ToolbarAction::kChange, control(c::kChange));
      toolbar_.SetTarget(appkit::ToolbarAction::kDelete, control(c::kDelete));
    } else {
      browse_.RemoveAction(appkit::BrowseAction::kInsert);
      browse_.RemoveAction(appkit::BrowseAction::kChange);
      browse_.RemoveAction(appkit::BrowseAction::kDelete);
    }
    AddItem(toolbar_);
    AddItem(resizer_);
  }

  appkit::Level Init() override {
    if (const appkit::Level level = WindowManager::Init(); level != appkit::Level::kBenign) {
      return level;
    }
    if (spec_.start == StartRow::kAtBuffer) {
      start_ = KeyInBuffer();
    }
    if (OpenFiles() != appkit::Level::kBenign) {
      if (spec_.file->Errors() == nullptr) {
        TellOpenFailure();
      }
      return appkit::Level::kFatal;
    }
    return appkit::Level::kBenign;
  }

  void Open() override {
    WindowManager::Open();
    if (spec_.orders.size() > 1) {
      window().set_choice(control(c::kOrder), 1);
    }
    if (!spec_.orders.empty() && key_sorts_.front() == 0) {
      browse_.SetOrder(spec_.orders.front().labels);
    }
    if (start_) {
      browse_.RefreshAt(*start_);
    }
    window().select(control(c::kList));
  }

  appkit::Level Kill() override {
    const appkit::Level level = WindowManager::Kill();
    if (level == appkit::Level::kBenign) {
      CloseFiles();
    }
    return level;
  }

  appkit::Reply TakeNewSelection(const rt::Event& event) override {
    if (WindowManager::TakeNewSelection(event) == appkit::Reply::kConsumed) {
      return appkit::Reply::kConsumed;
    }
    if (event.control == control(c::kOrder)) {
      ChooseOrder(window().state(event.control).choice);
    }
    return appkit::Reply::kPass;
  }

 private:
  static constexpr int kFormWindow = 1;

  // The leading values of the first order's key as the caller left them.
  std::optional<data::Bookmark> KeyInBuffer() const {
    if (spec_.orders.empty()) {
      return std::nullopt;
    }
    const data::Key* key = spec_.file->table().find_key(spec_.orders.front().key);
    if (key == nullptr) {
      return std::nullopt;
    }
    data::Bookmark bookmark;
    for (const data::KeyPart& part : key->parts) {
      bookmark.values.push_back(spec_.file->table().fields()[part.field].get(spec_.file->buffer()));
    }
    return bookmark;
  }

  void ChooseOrder(int choice) {
    if (choice < 1 || choice > static_cast<int>(spec_.orders.size())) {
      return;
    }
    const auto index = static_cast<std::size_t>(choice - 1);
    if (key_sorts_[index] == 0) {
      browse_.SetOrder(spec_.orders[index].labels);
      return;
    }
    browse_.SetOrder("");
    browse_.SetSort(key_sorts_[index]);
  }

  appkit::Level OpenFiles() {
    const appkit::Level level = spec_.relation ? spec_.relation->Open() : spec_.file->Open();
    if (level != appkit::Level::kBenign) {
      return level;
    }
    opened_ = true;
    for (const JoinedTable& join : spec_.joins) {
      join.file->Open();
    }
    return appkit::Level::kBenign;
  }

  // Without a handler on the file nobody has told the user, and a window that
  // never appears must say why.
  void TellOpenFailure() const {
    const data::FileError& error = data::last_error();
    std::string text = "No se puede abrir la tabla " + spec_.file->name();
    if (!error.message.empty()) {
      text += ": " + error.message;
    }
    if (!error.engine_text.empty()) {
      text += " (" + error.engine_text + ")";
    }
    module_.Errors().Message(text, rt::MessageIcon::kError);
  }

  void CloseFiles() {
    if (!opened_) {
      return;
    }
    opened_ = false;
    for (const JoinedTable& join : spec_.joins) {
      join.file->Close();
    }
    view_.Close();
    if (spec_.relation) {
      spec_.relation->Close();
    } else {
      spec_.file->Close();
    }
  }

  const TableBrowse& spec_;
  const ModuleLife& module_;
  data::View view_;
  JoiningBrowse browse_;
  appkit::Toolbar toolbar_;
  appkit::Resizer resizer_;
  std::vector<int> key_sorts_;  // per order: its sort number, 0 for an order by labels
  std::optional<data::Bookmark> start_;
  bool opened_ = false;
};

}  // namespace

int RunTableBrowse(const TableBrowse& browse, const ModuleLife& module) {
  appkit::ErrorClass& errors = module.Errors();
  errors.SetProcedureName(browse.procedure);
  int response = 0;
  {
    BrowseWindow window(browse, module);
    response = window.Execute();
  }
  errors.SetProcedureName();
  return response;
}

}  // namespace siblings
