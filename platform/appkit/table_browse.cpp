/*
 * Builds a browse window for a table: columns, orders, a locator, buttons and, if asked, a form
 * for updates. Describe lays it out before the base class is built, and the constructor then adds
 * row fields and orders from the same ColumnLabels and OrderNames; columns and drop-list choices
 * are matched by position, so both passes must yield the same sequence. Init opens the files, Open
 * sets the starting order and row, and Kill closes what was opened. For each row, the joined rows
 * are fetched before the computed values are worked out.
 */
#include "platform/appkit/table_browse.h"

#include <algorithm>
#include <deque>

#include "platform/appkit/error_class.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

constexpr int kMargin = 4;
constexpr int kLineHeight = 12;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kPromptWidth = 36;
constexpr int kScrollBar = 12;
constexpr int kWidestColumn = 120;
// A column shrunk to fit the window keeps room for its header or this much.
constexpr int kNarrowestColumn = 40;
// Codes up to this many characters are mostly capitals, wider than average.
constexpr std::size_t kShortCode = 12;
constexpr int kWidestWindow = 600;
constexpr int kFormWindow = 1;

// Compares what stands before the colon, in any case. A label without a colon is compared whole,
// since substr then runs to its end.
bool SamePrefix(const data::FileManager& file, std::string_view label) {
  return rt::upper(file.table().prefix()) == rt::upper(label.substr(0, label.find(':')));
}

// The first match wins. The pointer leads into options.computed, so it lasts only as long as that
// vector is left alone.
const ComputedColumn* ComputedNamed(const TableBrowseOptions& options, std::string_view label) {
  for (const ComputedColumn& column : options.computed) {
    if (rt::upper(column.name) == rt::upper(label)) {
      return &column;
    }
  }
  return nullptr;
}

// The table a column's field belongs to: a joined one by its prefix, or else
// the browsed one.
const data::FileManager& FileOf(const data::FileManager& file, const TableBrowseOptions& options,
                                std::string_view label) {
  // Joins are tried in order and before the browsed table. Falling back to the browsed file does
  // not prove that it has the field, so the caller still has to look the label up.
  for (const JoinedTable& join : options.joins) {
    if (SamePrefix(*join.file, label)) {
      return *join.file;
    }
  }
  return file;
}

// The labels of the columns: those chosen that name a computed column or a
// field (a label naming nothing would shift every later column under the
// wrong header), or every field of the table, a date-time pair by its date.
std::vector<std::string> ColumnLabels(const data::FileManager& file,
                                      const TableBrowseOptions& options) {
  std::vector<std::string> labels;
  if (options.columns.empty()) {
    for (const data::Field& field : file.table().fields()) {
      labels.push_back(field.label());
    }
    return labels;
  }
  for (const std::string& label : options.columns) {
    // Computed names are tried before fields, as ColumnOf and Rows also do, so a name found in
    // both is a computed column throughout.
    if (ComputedNamed(options, label) != nullptr ||
        FileOf(file, options, label).table().find_field(label)) {
      labels.push_back(label);
    }
  }
  return labels;
}

std::string Caption(const data::FileManager& file, const TableBrowseOptions& options) {
  return options.caption.empty() ? file.table().name() : options.caption;
}

std::size_t Characters(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Characters a field's values take on screen.
std::size_t CharactersOf(const data::Field& field) {
  switch (field.type()) {
    case data::FieldType::kText:
      return field.width();
    case data::FieldType::kByte:
      return 3;
    case data::FieldType::kClock:
      return 8;
    case data::FieldType::kInteger:
    case data::FieldType::kDate:
    case data::FieldType::kDateTime:
      return 10;
  }
  return 10;
}

// One column of the list: its width, and its alignment, header and picture
// (texts have none: they show as they are) for the list format.
struct Column {
  int width = 0;
  int narrowest = 0;   // what its header needs
  std::string format;  // the part after the width
};

// Dialog units a header's text takes: four to an average character.
int HeaderWidth(std::string_view header) {
  // Up to 8 characters fit in the least width of 40; a header of 10 needs 10 * 4 + 8 = 48.
  return std::max(kNarrowestColumn, static_cast<int>(Characters(header)) * 4 + 8);
}

// Narrows the widest columns, never below what their headers need, until
// all fit in `room` (or none can give more).
void FitColumns(std::vector<Column>& columns, int room) {
  int total = 0;
  for (const Column& column : columns) {
    total += column.width;
  }
  while (total > room) {
    Column* widest = nullptr;
    for (Column& column : columns) {
      // The strict comparison picks the leftmost of equally wide columns, and a column already at
      // its narrowest is passed over.
      if (column.width > column.narrowest && (widest == nullptr || column.width > widest->width)) {
        widest = &column;
      }
    }
    // Nothing can give more, so the columns stay wider than the room.
    if (widest == nullptr) {
      return;
    }
    // Steps of at most 4 make the wide columns come down together instead of one taking the whole
    // cut. Widths of 100 and 60 in a room of 140 end at 80 and 60. The other two bounds stop
    // exactly at the room and at the column's narrowest, and since both are above zero here, the
    // loop always advances.
    const int step = std::min({total - room, widest->width - widest->narrowest, 4});
    widest->width -= step;
    total -= step;
  }
}

Column ColumnOf(const data::FileManager& file, const TableBrowseOptions& options,
                const std::string& label) {
  const std::string header = options.titles.Of(label);
  Column column;
  // Capped too, so that a very long header cannot push a column past the widest allowed.
  column.narrowest = std::min(kWidestColumn, HeaderWidth(header));
  std::string picture;
  char align = 'L';
  if (const ComputedColumn* computed = ComputedNamed(options, label)) {
    // A computed column states its own width, which can be raised to fit the header and is not
    // held to kWidestColumn.
    column.width = std::max(computed->width, column.narrowest);
    if (computed->count) {
      align = 'R';
    }
  } else {
    const data::FileManager& owner = FileOf(file, options, label);
    // Dereferences the lookup without a test, which relies on ColumnLabels having dropped the
    // labels that name no field.
    const data::Field& field = owner.table().fields()[*owner.table().find_field(label)];
    std::size_t chars = CharactersOf(field);
    for (const auto& [named, shown] : options.characters) {
      if (field.answers_to(named)) {
        // The options can only lower the count, and the smallest of several matching entries wins.
        chars = std::min(chars, shown);
      }
    }
    if (field.type() != data::FieldType::kText) {
      picture = RecordForm::PictureOf(field);
    }
    if (field.type() == data::FieldType::kInteger || field.type() == data::FieldType::kByte) {
      align = 'R';  // numbers line up by their units
    }
    // A text of 10 characters gets 10 * 5 + 8 = 58 units, where an integer of 10 gets 48.
    const int per_char = field.type() == data::FieldType::kText && chars <= kShortCode ? 5 : 4;
    column.width =
        std::min(kWidestColumn, std::max(column.narrowest, static_cast<int>(chars) * per_char + 8));
  }
  // The width is left out because FitColumns may still change it; Describe puts it in front later.
  // An integer headed "Importe" ends as "48R(2)|M~Importe~@n10@" if it was not narrowed.
  column.format = std::string(1, align) + "(2)|M~" + header + "~";
  if (!picture.empty()) {
    column.format += picture + "@";
  }
  return column;
}

std::string Name(std::string_view use_name) {
  return std::string(use_name);
}

}  // namespace

// The browse's rows, each with the related rows of its joined tables read
// into their buffers first (so joined columns show the related names), and
// then its computed values.
class TableBrowse::Rows : public BrowseManager {
 public:
  // Keeps references to the window's file and options, and pointers to its computed columns, so
  // the rows must not outlive the window.
  Rows(TableBrowse& window, const std::vector<std::string>& labels)
      : BrowseManager(window, window.view_, window.control(kList)),
        file_(window.file_),
        options_(window.options_) {
    for (const std::string& label : labels) {
      if (const ComputedColumn* column = ComputedNamed(options_, label)) {
        computed_.push_back({column, {}});
        // Registers the string that FillRow later overwrites in place, so the row field sees each
        // new value.
        AddVariable(label, computed_.back().text);
      } else {
        AddField(FileOf(file_, options_, label), label);
      }
    }
    // The joined rows' keys ride along, so a highlighted row leaves its
    // related row's key in that table's buffer too.
    for (const JoinedTable& join : options_.joins) {
      for (const auto& link : join.links) {
        // Added after the visible columns, so these extra fields do not shift the ones the list
        // format describes.
        AddField(*join.file, link.first);
      }
    }
  }

  void FillRow() override {
    Join();
    for (Computed& computed : computed_) {
      computed.text = computed.column->value();
    }
  }

 private:
  struct Computed {
    const ComputedColumn* column;
    std::string text;
  };

  void Join() {
    for (const JoinedTable& join : options_.joins) {
      // Cleared first, so values from the previous row cannot linger in the joined buffer and mix
      // with this row's key.
      join.file->Clear();
      for (const auto& [joined_label, own_label] : join.links) {
        const auto joined = join.file->table().find_field(joined_label);
        const auto from = file_.table().find_field(own_label);
        // A link with a label unknown to either table is skipped, and its part of the key stays
        // cleared.
        if (joined && from) {
          join.file->table().fields()[*joined].set(
              join.file->buffer(), file_.table().fields()[*from].get(file_.buffer()));
        }
      }
      // Looks the row up by the key values just copied into the joined table's buffer, so it has
      // to follow the loop.
      Lookups().Fetch(*join.file, join.key);
    }
  }

  const data::FileManager& file_;
  const TableBrowseOptions& options_;
  std::deque<Computed> computed_;  // addresses stay put: the row fields hold them
};

std::string TableBrowse::OrderName(const data::Table& table, const data::Key& key,
                                   const FieldTitles& titles) {
  std::size_t parts = key.parts.size();
  // A key that is not unique may end in primary key fields, which say little to a user, so they
  // are left out of the name. With id as the primary key, an order on cliente, fecha, id is named
  // "Por cliente y fecha". The first part always stays, and a unique key is named in full.
  while (!key.unique && parts > 1 && RecordForm::InPrimaryKey(table, key.parts[parts - 1].field)) {
    --parts;
  }
  std::string name = "Por ";
  for (std::size_t i = 0; i < parts; ++i) {
    if (i > 0) {
      // The last name is joined with " y " and the earlier ones with commas: "Por a, b y c".
      name += i + 1 == parts ? " y " : ", ";
    }
    name += titles.Of(table.fields()[key.parts[i].field].label());
  }
  return name;
}

std::vector<std::string> TableBrowse::OrderNames(const data::Table& table,
                                                 const TableBrowseOptions& options) {
  std::vector<std::string> names;
  // Orders given in the options replace those of the keys altogether.
  if (!options.orders.empty()) {
    for (const LabelOrder& order : options.orders) {
      names.push_back(order.name);
    }
    return names;
  }
  names.push_back(OrderName(table, table.primary(), options.titles));
  for (const data::Key& key : table.keys()) {
    // The primary key is recognised by address and skipped, as it already stands first. The
    // constructor walks the keys in the same way, so each name meets its own sort.
    if (&key != &table.primary()) {
      names.push_back(OrderName(table, key, options.titles));
    }
  }
  return names;
}

rt::WindowDescription TableBrowse::Describe(const data::FileManager& file,
                                            const TableBrowseOptions& options) {
  std::vector<Column> columns;
  for (const std::string& label : ColumnLabels(file, options)) {
    columns.push_back(ColumnOf(file, options, label));
  }
  // Shown whole without scrolling sideways where the widest window allows.
  FitColumns(columns, kWidestWindow - 2 * kMargin - kScrollBar);
  std::string format;
  // Starts with the scroll bar's width, so that the bar does not cover the last column.
  int columns_width = kScrollBar;
  for (const Column& column : columns) {
    format += std::to_string(column.width) + column.format;
    columns_width += column.width;
  }
  std::vector<std::pair<std::string_view, std::string>> buttons = {{kSelect, "&Seleccionar"}};
  if (options.updates == TableUpdates::kRecordForm) {
    buttons.insert(buttons.end(),
                   {{kInsert, "&Insertar"}, {kChange, "&Cambiar"}, {kDelete, "&Borrar"}});
  }
  buttons.emplace_back(kClose, "C&errar");

  rt::WindowDescription d;
  d.caption = Caption(file, options);
  d.help_id = options.help_id;
  // The list is as wide as its columns, within what a window may take, and
  // never narrower than the buttons under it.
  const int for_buttons = static_cast<int>(buttons.size()) * (kButtonWidth + kMargin) - kMargin;
  // Five buttons need 5 * 54 - 4 = 266 units, so columns of 100 plus the scroll bar still give a
  // list of 266 and a window of 274. Columns that could not shrink enough are cut off at 592 and
  // the list keeps their full widths.
  const int inner = std::clamp(columns_width, std::max(for_buttons, 2 * kPromptWidth),
                               kWidestWindow - 2 * kMargin);
  d.width = inner + 2 * kMargin;
  d.height = options.height;
  d.font = {"MS Sans Serif", 8};
  d.status_zones = {{100}, {0}};
  int y = kMargin;
  // With a single order there is nothing to choose, so the drop list is left out and the locator
  // moves up. Open tests the same condition before it sets the choice.
  if (const auto orders = OrderNames(file.table(), options); orders.size() > 1) {
    std::string items;
    for (const std::string& order : orders) {
      items += (items.empty() ? "" : "|") + order;
    }
    d.controls.push_back(rt::control(rt::ControlKind::kPrompt, "?OrdenPrompt")
                             .text("Orden:")
                             .at(kMargin, y + 2, kPromptWidth, 10));
    d.controls.push_back(rt::control(rt::ControlKind::kDropList, Name(kOrder))
                             .items(items)
                             .tip("Orden de la lista")
                             .at(kMargin + kPromptWidth, y, inner - kPromptWidth, kLineHeight));
    y += kLineHeight + kMargin;
  }
  d.controls.push_back(rt::control(rt::ControlKind::kPrompt, "?LocatorPrompt")
                           .text("Buscar:")
                           .at(kMargin, y + 2, kPromptWidth, 10));
  d.controls.push_back(rt::control(rt::ControlKind::kEntry, Name(kLocator))
                           .picture("@s60")
                           .tip("Escriba el comienzo y pulse Enter")
                           .at(kMargin + kPromptWidth, y, inner - kPromptWidth, kLineHeight));
  y += kLineHeight + kMargin;
  // The buttons are placed from the bottom and the list takes what is left. In a height of 200
  // with the drop list shown, the buttons are at 182, the list starts at 36 and is 142 high.
  const int buttons_y = d.height - kButtonHeight - kMargin;
  d.controls.push_back(rt::control(rt::ControlKind::kList, Name(kList))
                           .format(format)
                           .immediate()
                           .at(kMargin, y, inner, buttons_y - kMargin - y));
  // Lines the row up on the right: its last button ends one margin before the window's edge. Five
  // buttons in a window of 274 start at 4 and end at 270.
  int x = d.width - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + kMargin) + kMargin;
  for (const auto& [use_name, text] : buttons) {
    auto button = rt::control(rt::ControlKind::kButton, Name(use_name))
                      .text(text)
                      .at(x, buttons_y, kButtonWidth, kButtonHeight);
    if (use_name == kSelect) {
      button.default_button();
    }
    d.controls.push_back(button);
    x += kButtonWidth + kMargin;
  }
  Toolbar::AddButtons(d);
  return d;
}

// Base classes are initialised before members, so Describe reads the options before they are moved
// into options_. After that the parameter is spent, and the body must use the member.
TableBrowse::TableBrowse(data::FileManager& file, TableBrowseOptions options,
                         RequestChannel& requests)
    : WindowManager(Describe(file, options), requests),
      file_(file),
      options_(std::move(options)),
      view_(file) {
  // Made in the body because it needs the window's controls as well as options_ and view_, which
  // have to exist by then.
  rows_ = std::make_unique<Rows>(*this, ColumnLabels(file, options_));
  const std::vector<std::string> names = OrderNames(file.table(), options_);
  if (options_.orders.empty()) {
    orders_.push_back({names[0], rows_->AddSortOrder(file.table().primary()), {}});
    for (const data::Key& key : file.table().keys()) {
      if (&key != &file.table().primary()) {
        // The size before the push is the index of the order being added: with the primary key in
        // place it is 1, which picks the second name.
        orders_.push_back({names[orders_.size()], rows_->AddSortOrder(key), {}});
      }
    }
  } else {
    for (const LabelOrder& order : options_.orders) {
      // A sort of 0 marks an order given by labels; Open, KeyInBuffer and ChooseOrder all test for
      // it.
      orders_.push_back({order.name, 0, order.labels});
    }
  }
  rows_->AddEntryLocator(control(kLocator));
  rows_->AddStepLocator();
  rows_->SetSelectControl(control(kSelect));
  SetCancelControl(control(kClose));
  toolbar_.SetList(control(kList));
  toolbar_.SetTarget(ToolbarAction::kSelect, control(kSelect));
  if (options_.updates == TableUpdates::kRecordForm) {
    rows_->SetUpdateControls(control(kInsert), control(kChange), control(kDelete));
    rows_->SetUpdateWindow(kFormWindow);
    AddUpdateWindow(kFormWindow, [this] { RunForm(); });
    toolbar_.SetTarget(ToolbarAction::kInsert, control(kInsert));
    toolbar_.SetTarget(ToolbarAction::kChange, control(kChange));
    toolbar_.SetTarget(ToolbarAction::kDelete, control(kDelete));
  } else {
    // Without a form there are no insert, change or delete buttons, so the actions are withdrawn
    // from the rows as well.
    rows_->RemoveAction(BrowseAction::kInsert);
    rows_->RemoveAction(BrowseAction::kChange);
    rows_->RemoveAction(BrowseAction::kDelete);
  }
  AddItem(toolbar_);
  AddItem(resizer_);
}

TableBrowse::~TableBrowse() = default;

Level TableBrowse::Init() {
  if (const Level level = WindowManager::Init(); level != Level::kBenign) {
    return level;
  }
  if (options_.start == StartRow::kAtBuffer) {
    // Taken before the files are opened and rows are read, since reading rows reuses the buffer
    // that holds the caller's key.
    start_ = KeyInBuffer();
  }
  if (OpenFiles() != Level::kBenign) {
    if (file_.Errors() == nullptr) {
      TellOpenFailure();
    }
    // Whatever level the opening gave, the window cannot go on without its table.
    return Level::kFatal;
  }
  return Level::kBenign;
}

void TableBrowse::Open() {
  WindowManager::Open();
  if (orders_.size() > 1) {
    window().set_choice(control(kOrder), 1);
  }
  // Only an order by labels is applied here; a leading key order was already registered in the
  // constructor.
  if (!orders_.empty() && orders_.front().sort == 0) {
    rows_->SetOrder(orders_.front().labels);
  }
  // Follows the choice of order, because the place of the starting row in the list depends on it.
  if (start_) {
    rows_->RefreshAt(*start_);
  }
  window().select(control(kList));
}

Level TableBrowse::Kill() {
  const Level level = WindowManager::Kill();
  // When the base class does not end cleanly the files stay open, so a later Kill can still close
  // them.
  if (level == Level::kBenign) {
    CloseFiles();
  }
  return level;
}

Reply TableBrowse::TakeNewSelection(const rt::Event& event) {
  // The base class goes first, and a selection it consumes never changes the order.
  if (WindowManager::TakeNewSelection(event) == Reply::kConsumed) {
    return Reply::kConsumed;
  }
  if (event.control == control(kOrder)) {
    ChooseOrder(window().state(event.control).choice);
  }
  return Reply::kPass;
}

std::optional<data::Bookmark> TableBrowse::KeyInBuffer() const {
  // An order by labels starts without a bookmark, even when the caller asked to start at the
  // buffer's row.
  if (orders_.empty() || orders_.front().sort == 0) {
    return std::nullopt;
  }
  data::Bookmark bookmark;
  for (const data::KeyPart& part : file_.table().primary().parts) {
    bookmark.values.push_back(file_.table().fields()[part.field].get(file_.buffer()));
  }
  return bookmark;
}

void TableBrowse::ChooseOrder(int choice) {
  // Choices count from 1, so 0, meaning no choice, and numbers past the last order are ignored and
  // the present order stays.
  if (choice < 1 || choice > static_cast<int>(orders_.size())) {
    return;
  }
  const Order& order = orders_[static_cast<std::size_t>(choice - 1)];
  if (order.sort == 0) {
    rows_->SetOrder(order.labels);
    return;
  }
  rows_->SetOrder("");
  rows_->SetSort(order.sort);
}

void TableBrowse::RunForm() {
  // Works on a copy, so the caption and help id filled in here do not alter the browse's options.
  RecordFormOptions form = options_.form;
  if (form.caption.empty()) {
    form.caption = Caption(file_, options_);
  }
  if (form.help_id.empty()) {
    form.help_id = options_.help_id;
  }
  // Starts from the browse's titles and then adds the form's own, so a prompt can use a title
  // given only to the list.
  form.titles = options_.titles;
  form.titles.Add(options_.form.titles);
  // Shares the browse's request channel, through which the form learns what to do and reports
  // back. It also gets the same error handler and relation before it executes.
  RecordForm record(file_, form, requests());
  record.SetErrors(Errors());
  record.SetRelation(relation_);
  record.Execute();
}

Level TableBrowse::OpenFiles() {
  // A relation, when set, opens the table in place of the file itself, and CloseFiles makes the
  // same choice in reverse.
  const Level level = relation_ ? relation_->Open() : file_.Open();
  if (level != Level::kBenign) {
    return level;
  }
  // Set only once the main table is open, so CloseFiles does nothing after a failed opening.
  opened_ = true;
  for (const JoinedTable& join : options_.joins) {
    join.file->Open();
  }
  return Level::kBenign;
}

// Without a handler on the file nobody has told the user, and a window that
// never appears must say why.
void TableBrowse::TellOpenFailure() {
  const data::FileError& error = data::last_error();
  // The parts are added only when present, giving a text such as "No se puede abrir la tabla X:
  // message (engine text)".
  std::string text = "No se puede abrir la tabla " + file_.name();
  if (!error.message.empty()) {
    text += ": " + error.message;
  }
  if (!error.engine_text.empty()) {
    text += " (" + error.engine_text + ")";
  }
  if (Errors() != nullptr) {
    Errors()->Message(text, rt::MessageIcon::kError);
  } else {
    rt::message_box(text, Caption(file_, options_), rt::MessageIcon::kError);
  }
}

void TableBrowse::CloseFiles() {
  if (!opened_) {
    return;
  }
  // Cleared before closing, so a second call returns at once and no file is closed twice.
  opened_ = false;
  for (const JoinedTable& join : options_.joins) {
    join.file->Close();
  }
  // The view reads through the main table's file, so it is closed before that file.
  view_.Close();
  if (relation_) {
    relation_->Close();
  } else {
    file_.Close();
  }
}

}  // namespace appkit
