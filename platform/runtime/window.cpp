/*
 * Keeps the state of a window and its controls, mirrors it to the front end and turns queued input
 * into events for the program. Setters change the state kept here and send a message only while
 * the window is open; open() sends the whole state at once, so whatever was set earlier is shown
 * too. Input waits in a slot that other threads can reach under the core's mutex, and accept()
 * takes it out item by item, applying the user's edits itself and returning events. Bound
 * variables reach the screen through display() and come back through update(), which also runs
 * when the user accepts a control. State outside the slot is used without a lock, so a window
 * belongs to the thread that opens it.
 */
#include "platform/runtime/window.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/runtime_core.h"
#include "platform/runtime/text.h"
#include "platform/runtime/threads.h"

namespace rt {
namespace {

// The refusal of a value that parsed but does not fit its variable, when its
// shape tells nothing better.
constexpr const char* kDoesNotFit = "El valor no cabe en el campo.";

// Answers for control numbers that do not exist. The getters return references, so these have to
// outlive the call.
const ControlState kNoControlState{};
const std::vector<ListRow> kNoRows;
const std::vector<DropItem> kNoItems;
const ControlDescription kNoControl{};

// A check box described without values of its own stands for "1" when checked and "0" when not.
std::string true_value_of(const ControlDescription& control) {
  return control.true_value.empty() ? "1" : control.true_value;
}
std::string false_value_of(const ControlDescription& control) {
  return control.false_value.empty() ? "0" : control.false_value;
}

// The text by which check boxes and drop lists match a variable. Dates and times give their serial
// number in decimal; a null one, or a value of any other type, gives empty text.
std::string plain_text(const FieldValue& value) {
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    return std::to_string(*number);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return *text;
  }
  if (const auto* date = std::get_if<Date>(&value)) {
    return date->is_null() ? std::string() : std::to_string(date->serial());
  }
  if (const auto* time = std::get_if<ClockTime>(&value)) {
    return time->is_null() ? std::string() : std::to_string(time->value());
  }
  return {};
}

// The kinds update() takes back into a variable. A bound control of any other kind only shows its
// variable.
bool typed_by_user(ControlKind kind) {
  return kind == ControlKind::kEntry || kind == ControlKind::kTextBox ||
         kind == ControlKind::kCheckBox || kind == ControlKind::kDropList;
}

bool typed_as_text(ControlKind kind) {
  return kind == ControlKind::kEntry || kind == ControlKind::kTextBox;
}

// The picture an entry reads and shows its variable through: the one
// described, widened to the variable's widest value, so that no value the
// variable holds is cut on screen and every one can be typed whole; a number
// variable behind a text picture reads as a number.
std::optional<Picture> fitted(const std::optional<Picture>& described, const VariableShape& shape) {
  if (!described) {
    return described;
  }
  // A text picture 3 wide over a number variable 10 wide becomes a number picture of max(3, 10) =
  // 10.
  if (described->kind() == PictureKind::kText && shape.kind == VariableKind::kNumber) {
    return Picture::number(std::max(static_cast<std::size_t>(described->width()), shape.width));
  }
  const bool same_kind =
      (described->kind() == PictureKind::kText && shape.kind == VariableKind::kText) ||
      (described->kind() == PictureKind::kNumber && shape.kind == VariableKind::kNumber);
  // Where picture and variable differ in kind in any other way, the described picture stays as it
  // is.
  return same_kind ? described->widened(shape.width) : described;
}

// The limit on typed characters, 0 where none can be derived: the control is not typed as text,
// has no picture, or has one that is neither text nor number.
int max_chars_of(ControlKind kind, const std::optional<Picture>& picture) {
  if (!typed_as_text(kind) || !picture ||
      (picture->kind() != PictureKind::kText && picture->kind() != PictureKind::kNumber)) {
    return 0;
  }
  return picture->width();
}

// Why a value read from the screen does not go into its variable.
std::string refusal_for(const VariableShape& shape, const FieldValue& typed) {
  switch (shape.kind) {
    case VariableKind::kNumber: {
      // The value was read as a number, so only its range can be wrong: 300 for a variable of 0 to
      // 255 gives "El número 300 no cabe en el campo: admite de 0 a 255."
      if (const auto* number = std::get_if<std::int64_t>(&typed)) {
        return "El número " + std::to_string(*number) + " no cabe en el campo: admite de " +
               std::to_string(shape.min) + " a " + std::to_string(shape.max) + ".";
      }
      // Text meant for a number variable is read through a number picture just to borrow the
      // reason that picture gives for refusing it.
      const auto read = Picture::number(shape.width).read(plain_text(typed));
      if (const auto* refusal = std::get_if<Picture::Refusal>(&read)) {
        return refusal->message;
      }
      return kDoesNotFit;
    }
    case VariableKind::kText:
      // A width of 0 gives no maximum to name, so the general message is used.
      if (shape.width > 0) {
        return "El texto admite como máximo " + std::to_string(shape.width) + " caracteres.";
      }
      return kDoesNotFit;
    default:
      return kDoesNotFit;
  }
}

}  // namespace

// The state behind a Window and the rules for changing it. The vectors run side by side, with
// index i belonging to control i + 1. They are sized once, in the constructor, so a control number
// that passes valid() can index any of them as `control - 1`.
class Window::Core {
 public:
  explicit Core(WindowDescription d) : description(std::move(d)) {
    std::size_t count = description.controls.size();
    controls.resize(count);
    rows.resize(count);
    charts.resize(count);
    formats.resize(count);
    items.resize(count);
    described_pictures.resize(count);
    pictures.resize(count);
    bindings.resize(count);
    edited.resize(count, false);
    for (std::size_t i = 0; i < count; ++i) {
      const ControlDescription& control = description.controls[i];
      ControlState& s = controls[i];
      s.text = control.text;
      s.tooltip = control.tip;
      s.status_message = control.message;
      s.icon = control.icon;
      s.at = control.at;
      s.enabled = !control.flags.disabled;
      s.hidden = control.flags.hidden;
      s.required = control.flags.required;
      s.read_only = control.flags.read_only;
      // Numbers start at 1, which leaves 0 for "no control". emplace() keeps the first of two
      // controls with the same name; the second can be reached only by its number.
      by_name.emplace(control.use_name, static_cast<ControlId>(i + 1));
      if (!control.picture.empty()) {
        described_pictures[i] = Picture::parse(control.picture);
        pictures[i] = described_pictures[i];
        s.max_chars = max_chars_of(control.kind, pictures[i]);
      }
      if (control.kind == ControlKind::kList && !control.format.empty()) {
        formats[i] = ListFormat::parse(control.format);
      }
      if (control.kind == ControlKind::kDropList) {
        items[i] = parse_drop_items(control.items);
        // A drop list's text follows its choice, as set_choice() shows, so the text from the
        // description is not used.
        s.text.clear();
      }
      // A sheet that has tabs starts on the first one.
      if (control.kind == ControlKind::kSheet && !tabs_of(control.use_name).empty()) {
        s.selected_tab = 1;
      }
    }
    state.caption = description.caption;
    state.at = Rect{0, 0, description.width, description.height};
    state.status_texts.resize(description.status_zones.size());
    detail::Core& c = detail::core();
    std::lock_guard lock(c.mutex);
    // The slot exists before the window opens, so post() can already queue events in it.
    slot = std::make_shared<detail::WindowSlot>();
    slot->id = c.next_window++;
  }

  bool valid(ControlId control) const {
    return control >= 1 && control <= static_cast<ControlId>(controls.size());
  }
  // Does not check the number: the caller must have passed it through valid().
  const ControlDescription& about(ControlId control) const {
    return description.controls[control - 1];
  }
  ControlKind kind(ControlId control) const { return about(control).kind; }

  // The tabs come in the order of the description, and a tab's place in this list, counted from 1,
  // is its number within the sheet.
  std::vector<ControlId> tabs_of(std::string_view sheet) const {
    std::vector<ControlId> tabs;
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
      const ControlDescription& control = description.controls[i];
      if (control.kind == ControlKind::kTab && control.parent == sheet) {
        tabs.push_back(static_cast<ControlId>(i + 1));
      }
    }
    return tabs;
  }

  bool is_open() const {
    detail::Core& c = detail::core();
    std::lock_guard lock(c.mutex);
    return slot->open;
  }

  void send(FrontEndMessage message) {
    // Nothing is lost by staying silent here: open() sends the complete state.
    if (!shown) {
      return;
    }
    // The local pointer keeps the front end alive during the call. With no front end in force the
    // message is dropped and the state here still holds.
    if (std::shared_ptr<FrontEnd> screen = detail::front_end_in_force()) {
      screen->deliver(std::move(message));
    }
  }

  // Runs `mutate` on the control's state and tells the front end only if the result differs from a
  // copy taken before, so setting the same value twice sends one message. The message carries the
  // whole state, with `property` naming the part that was meant. An unknown control is ignored,
  // which is why most setters pass their number on unchecked.
  template <typename Mutate>
  void change(ControlId control, ControlProperty property, Mutate mutate) {
    if (!valid(control)) {
      return;
    }
    ControlState& s = controls[control - 1];
    ControlState before = s;
    mutate(s);
    if (!(s == before)) {
      send(ControlChanged{slot->id, control, property, s});
    }
  }

  template <typename Mutate>
  void change_window(WindowProperty property, Mutate mutate) {
    WindowState before = state;
    mutate(state);
    if (!(state == before)) {
      send(WindowChanged{slot->id, property, state});
    }
  }

  // Sends all the rows again along with the selected one, whatever changed. The list number must
  // be valid.
  void send_rows(ControlId list) {
    send(ListRowsReplaced{slot->id, list, rows[list - 1], controls[list - 1].selected_row});
  }

  void set_choice(ControlId control, int item) {
    if (!valid(control)) {
      return;
    }
    const auto& list = items[control - 1];
    // Items count from 1 and 0 means nothing chosen. In a list of three, both 4 and -1 become 0,
    // which also empties the text.
    if (item < 0 || item > static_cast<int>(list.size())) {
      item = 0;
    }
    change(control, ControlProperty::kChoice, [&](ControlState& s) {
      s.choice = item;
      s.text = item == 0 ? std::string() : list[item - 1].text;
    });
  }

  void select_row(ControlId list, int row) {
    if (!valid(list)) {
      return;
    }
    int count = static_cast<int>(rows[list - 1].size());
    // Row 0 means none selected. With five rows, 9 selects row 5 and -1 selects none.
    row = std::clamp(row, 0, count);
    change(list, ControlProperty::kSelectedRow, [&](ControlState& s) { s.selected_row = row; });
  }

  void select_tab(ControlId sheet, int tab) {
    if (!valid(sheet)) {
      return;
    }
    int count = static_cast<int>(tabs_of(about(sheet).use_name).size());
    // Unlike a row, a tab number out of range is ignored rather than brought into range, so the
    // sheet stays on the tab it shows.
    if (tab < 1 || tab > count) {
      return;
    }
    change(sheet, ControlProperty::kSelectedTab, [&](ControlState& s) { s.selected_tab = tab; });
  }

  void focus(ControlId control) {
    change_window(WindowProperty::kFocus, [&](WindowState& s) { s.focus = control; });
  }

  // What the control stands for, which may differ from what it shows: a check box gives its true
  // or false value, and a drop list the value of the chosen item rather than its text.
  std::string value(ControlId control) const {
    if (!valid(control)) {
      return {};
    }
    const ControlState& s = controls[control - 1];
    switch (kind(control)) {
      case ControlKind::kCheckBox:
        return s.checked ? true_value_of(about(control)) : false_value_of(about(control));
      case ControlKind::kDropList:
        // The index holds because set_choice() keeps the choice within the items, and the items do
        // not change after construction.
        return s.choice == 0 ? std::string() : items[control - 1][s.choice - 1].value;
      default:
        return s.text;
    }
  }

  void set_value(ControlId control, std::string_view value) {
    if (!valid(control)) {
      return;
    }
    switch (kind(control)) {
      case ControlKind::kCheckBox: {
        // Anything but the true value unchecks the box; the value is not compared with the false
        // one.
        bool checked = clip(value) == clip(true_value_of(about(control)));
        change(control, ControlProperty::kChecked, [&](ControlState& s) { s.checked = checked; });
        break;
      }
      case ControlKind::kDropList: {
        const auto& list = items[control - 1];
        // The first item with that value wins. If none has it, the list ends up with nothing
        // chosen.
        int chosen = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
          if (clip(list[i].value) == clip(value)) {
            chosen = static_cast<int>(i + 1);
            break;
          }
        }
        set_choice(control, chosen);
        break;
      }
      default:
        change(control, ControlProperty::kText, [&](ControlState& s) { s.text = value; });
    }
  }

  void display(ControlId control) {
    if (!valid(control) || !bindings[control - 1]) {
      return;
    }
    FieldValue held = bindings[control - 1]->get();
    const std::optional<Picture>& picture = pictures[control - 1];
    ControlKind k = kind(control);
    // These two are matched by value, so a picture plays no part in showing them.
    if (k == ControlKind::kCheckBox || k == ControlKind::kDropList) {
      set_value(control, plain_text(held));
    } else {
      std::string shown = picture ? picture->format(held) : plain_text(held);
      change(control, ControlProperty::kText, [&](ControlState& s) { s.text = shown; });
    }
    // The screen now stands for the variable, so update() has nothing to take. This also protects
    // a value that no drop item has: it shows as nothing chosen, yet the variable keeps it.
    edited[control - 1] = false;
  }

  // The picture and the entry's limit for the variable bound now (none: the
  // described ones).
  void fit(ControlId control) {
    // Starts from the described picture each time, so a control bound to a wide variable and then
    // to a narrow one does not keep the first one's width.
    const std::optional<Binding>& binding = bindings[control - 1];
    const ControlKind k = kind(control);
    pictures[control - 1] = binding && typed_as_text(k)
                                ? fitted(described_pictures[control - 1], binding->shape)
                                : described_pictures[control - 1];
    const int limit = max_chars_of(k, pictures[control - 1]);
    change(control, ControlProperty::kMaxChars, [&](ControlState& s) { s.max_chars = limit; });
    // What was on screen before the binding changed is not stored in the new variable unless it is
    // changed again.
    edited[control - 1] = false;
  }

  // Only what the user changed (or the program wrote on screen) goes back: a
  // control left alone keeps its variable exactly as it is, even where its
  // screen text could not carry the whole value.
  bool update(ControlId control) {
    // True means that nothing was refused, not that something was stored: an unbound, display-only
    // or untouched control passes as well.
    if (!valid(control) || !bindings[control - 1] || !typed_by_user(kind(control)) ||
        !edited[control - 1]) {
      return true;
    }
    const std::optional<Picture>& picture = pictures[control - 1];
    FieldValue typed;
    ControlKind k = kind(control);
    if (picture && k != ControlKind::kCheckBox && k != ControlKind::kDropList) {
      auto read = picture->read(controls[control - 1].text);
      if (auto* refusal = std::get_if<Picture::Refusal>(&read)) {
        // The edited mark stays set after a refusal, so the next update() checks the same text
        // again instead of letting it pass.
        refuse(control, refusal->message);
        return false;
      }
      typed = std::get<FieldValue>(std::move(read));
    } else {
      // Without a picture the value goes on as text, and the binding's set() decides whether it
      // fits.
      typed = value(control);
    }
    // A value the picture accepts can still be refused here, for instance a number outside the
    // variable's range.
    if (!bindings[control - 1]->set(typed)) {
      refuse(control, refusal_for(bindings[control - 1]->shape, typed));
      return false;
    }
    // Shows what the variable holds now, in the picture's own form, and clears the edited mark.
    display(control);
    return true;
  }

  // The user's events queued when the refusal is shown, or while it is open
  // (the front end takes no input for the window then), were given before the
  // user saw it (the press that left the control, say): they are dropped, so
  // one action brings one refusal and nothing runs on a value that was
  // refused. What the user typed elsewhere is kept, to be taken later; the
  // focus stays on the refused control.
  void refuse(ControlId control, std::string_view message) {
    drop_user_events();
    message_box(message, state.caption, MessageIcon::kExclamation, kButtonOk, kButtonOk);
    drop_user_events();
    focus(control);
  }

  // Events the program posted and notifications stay in the queue. Of the user's input, typed
  // text, checks, choices, tabs and rows stay too; focus moves go, since refuse() puts the focus
  // back itself.
  void drop_user_events() {
    detail::Core& c = detail::core();
    std::lock_guard lock(c.mutex);
    auto& queue = slot->queue;
    const auto event_of_user = [](const detail::QueuedInput& item) {
      if (!item.from_user) {
        return false;
      }
      const auto* edit = std::get_if<ScreenEdit>(&item.input);
      return edit == nullptr || edit->what == ScreenEdit::What::kFocus;
    };
    queue.erase(std::remove_if(queue.begin(), queue.end(), event_of_user), queue.end());
    c.changed.notify_all();
  }

  // The user changed what the control shows: update() takes it.
  void mark_edited(ControlId control) {
    if (valid(control)) {
      edited[control - 1] = true;
    }
  }

  // What the user may reach: controls shown and enabled.
  bool reachable(ControlId control) const {
    // Control 0 is the window itself. For the others only their own flags count, not those of a
    // sheet or tab they stand on.
    if (control == 0) {
      return true;
    }
    if (!valid(control)) {
      return false;
    }
    const ControlState& s = controls[control - 1];
    return s.enabled && !s.hidden;
  }

  // Applies an edit when accept() takes it, not when the user made it, so one aimed at a control
  // that has since been disabled or hidden is dropped. A resulting change is reported back to the
  // front end like one made by the program.
  void apply(const ScreenEdit& edit) {
    ControlId control = edit.control;
    if (!reachable(control) || control == 0) {
      return;
    }
    switch (edit.what) {
      case ScreenEdit::What::kText:
        // The flag stops typed text only; the cases below do not look at it.
        if (!controls[control - 1].read_only) {
          change(control, ControlProperty::kText, [&](ControlState& s) { s.text = edit.text; });
          mark_edited(control);
        }
        break;
      case ScreenEdit::What::kChecked:
        // `number` serves several cases: here as a yes or no, further down as an item, tab or row
        // number.
        change(control, ControlProperty::kChecked,
               [&](ControlState& s) { s.checked = edit.number != 0; });
        mark_edited(control);
        break;
      case ScreenEdit::What::kChoice:
        set_choice(control, edit.number);
        mark_edited(control);
        break;
      case ScreenEdit::What::kSelectedTab:
        // Tabs and rows are not marked as edited, because update() has no variable to store them
        // in.
        select_tab(control, edit.number);
        break;
      case ScreenEdit::What::kSelectedRow:
        select_row(control, edit.number);
        break;
      case ScreenEdit::What::kFocus:
        focus(control);
        break;
    }
  }

  // Applies what a user event changes on screen; false drops the event.
  bool take_user_event(const Event& event) {
    if (!reachable(event.control)) {
      return false;
    }
    switch (event.kind) {
      case EventKind::kAlertKey:
        // The program may have given up the key while the event was waiting, so the present list
        // decides.
        return std::find(state.alert_keys.begin(), state.alert_keys.end(), event.key) !=
               state.alert_keys.end();
      case EventKind::kSized:
        change_window(WindowProperty::kGeometry, [&](WindowState& s) {
          // Only the size is taken; the position stays as it was.
          s.at.width = event.width;
          s.at.height = event.height;
        });
        return true;
      case EventKind::kSelected:
        focus(event.control);
        return true;
      case EventKind::kExpanded:
      case EventKind::kContracted: {
        // The rows may have been replaced since the user clicked, so the row is checked against
        // the present ones.
        if (event.control == 0 || event.row < 1 ||
            event.row > static_cast<int>(rows[event.control - 1].size())) {
          return false;
        }
        int& level = rows[event.control - 1][event.row - 1].level;
        // The sign of a level tells open from closed: a row at level 2 becomes -2 when contracted
        // and 2 again when expanded. Level 0 has no sign and stays as it is. The event is returned
        // even if the level did not change.
        int wanted = event.kind == EventKind::kExpanded ? std::abs(level) : -std::abs(level);
        if (wanted != level) {
          level = wanted;
          send_rows(event.control);
        }
        return true;
      }
      case EventKind::kAccepted:
        // A refused value drops the event, so the program does not act on an acceptance whose
        // value never reached the variable. On the window itself there is nothing to store.
        return event.control == 0 || update(event.control);
      case EventKind::kContextMenu:
        // Row 0 passes too: the menu was asked for on the list but on none of its rows.
        return event.control != 0 && kind(event.control) == ControlKind::kList && event.row >= 0 &&
               event.row <= static_cast<int>(rows[event.control - 1].size());
      default:
        return true;
    }
  }

  // The window as it was described; later changes go into `controls` and `state`.
  WindowDescription description;
  std::vector<ControlState> controls;
  std::vector<std::vector<ListRow>> rows;
  std::vector<ChartData> charts;
  std::vector<std::optional<ListFormat>> formats;
  std::vector<std::vector<DropItem>> items;
  std::vector<std::optional<Picture>> described_pictures;
  std::vector<std::optional<Picture>> pictures;  // as fitted to the bound variables
  std::vector<std::optional<Binding>> bindings;
  // Changed on screen by the user or the program since the variable was last
  // shown or taken.
  std::vector<bool> edited;
  // The transparent comparison lets control() search with a string_view without building a string.
  std::map<std::string, ControlId, std::less<>> by_name;
  WindowState state;
  // Shared with the core's window table while the window is open, which is how other threads reach
  // its queue. Its fields other than `id` are used under the core's mutex.
  std::shared_ptr<detail::WindowSlot> slot;
  bool shown = false;  // open, as this thread sees it
};

namespace {
// The windows open on this thread, the latest last.
thread_local std::vector<Window::Core*> open_here;
}  // namespace

Window::Window(WindowDescription description)
    : core_(std::make_shared<Core>(std::move(description))) {}

Window::~Window() {
  // Also takes this window's plain pointer out of `open_here`, where it would otherwise dangle.
  // That list belongs to one thread, so the window must be destroyed on the thread that opened it.
  close();
}

WindowId Window::id() const {
  return core_->slot->id;
}
const WindowDescription& Window::description() const {
  return core_->description;
}

ControlId Window::control(std::string_view use_name) const {
  auto found = core_->by_name.find(use_name);
  return found == core_->by_name.end() ? 0 : found->second;
}

int Window::control_count() const {
  return static_cast<int>(core_->controls.size());
}

const ControlDescription& Window::control_description(ControlId control) const {
  return core_->valid(control) ? core_->about(control) : kNoControl;
}

void Window::open() {
  if (core_->shown) {
    return;
  }
  // Taken before this window joins the list, so it is the one that was on top until now, or null
  // for the thread's first window.
  Core* below = open_here.empty() ? nullptr : open_here.back();
  detail::Core& c = detail::core();
  ThreadNumber thread = 0;
  {
    std::lock_guard lock(c.mutex);
    thread = detail::current_thread_locked(c);
    detail::WindowSlot& slot = *core_->slot;
    slot.thread = thread;
    slot.open = true;
    // A closed window can be opened again; post() works once more from here on.
    slot.ended = false;
    // Put in front so that the program sees the opening before anything posted earlier.
    slot.queue.push_front({Event{.kind = EventKind::kOpenWindow}, false});
    detail::ThreadRecord& record = c.threads[thread];
    // Notifications that came while the thread had no window follow in the order they arrived,
    // after events already posted to this window.
    for (const Notification& n : record.mailbox) {
      slot.queue.push_back({Event::notified(n.code, n.parameter, n.from_thread), false});
    }
    record.mailbox.clear();
    if (below != nullptr) {
      // Remembered so that close() knows to give this window its input back.
      below->slot->called_another = true;
    }
    record.windows.push_back(slot.id);
    c.windows[slot.id] = core_->slot;
    c.changed.notify_all();
  }
  if (below != nullptr) {
    // Messages to the front end go out after the mutex is released, here and in close().
    below->change_window(WindowProperty::kDisabled, [](WindowState& s) { s.disabled = true; });
  }
  open_here.push_back(core_.get());
  // Must come before the send() below, which stays silent while the window is not shown.
  core_->shown = true;
  WindowOpened opened{
      id(), thread, below ? below->slot->id : 0, core_->description, core_->state, core_->controls,
      {},   {}};
  // Rows and charts set before opening travel with the opening message, since send() dropped them
  // at the time.
  for (std::size_t i = 0; i < core_->controls.size(); ++i) {
    if (core_->description.controls[i].kind == ControlKind::kList) {
      opened.lists.push_back({static_cast<ControlId>(i + 1), core_->rows[i]});
    } else if (core_->description.controls[i].kind == ControlKind::kChart) {
      opened.charts.push_back({static_cast<ControlId>(i + 1), core_->charts[i]});
    }
  }
  core_->send(std::move(opened));
}

void Window::close() {
  if (!core_->shown) {
    return;
  }
  // Sent first, because send() does nothing once `shown` is false.
  core_->send(WindowClosed{id()});
  core_->shown = false;
  detail::Core& c = detail::core();
  bool top_takes_input = false;
  {
    std::lock_guard lock(c.mutex);
    detail::WindowSlot& slot = *core_->slot;
    slot.open = false;
    slot.ended = true;
    slot.waiting = false;
    // Input not yet taken is discarded, so it cannot turn up if the window is opened again.
    slot.queue.clear();
    c.windows.erase(slot.id);
    auto& windows = c.threads[slot.thread].windows;
    // Removed wherever it stands, as a window below the top one can be closed first.
    windows.erase(std::remove(windows.begin(), windows.end(), slot.id), windows.end());
    if (!windows.empty()) {
      auto top = c.windows.find(windows.back());
      // Only a window that had opened another gets its input back. If A opened B and B closes, A
      // is on top with the mark set: the mark is cleared here and A is enabled below, after the
      // lock is released.
      if (top != c.windows.end() && top->second->called_another) {
        top->second->called_another = false;
        top_takes_input = true;
      }
    }
    c.changed.notify_all();
  }
  // Must come before the next step, so that back() is the window now on top and not the one
  // closing.
  open_here.erase(std::remove(open_here.begin(), open_here.end(), core_.get()), open_here.end());
  if (top_takes_input && !open_here.empty()) {
    open_here.back()->change_window(WindowProperty::kDisabled,
                                    [](WindowState& s) { s.disabled = false; });
  }
}

bool Window::is_open() const {
  return core_->is_open();
}

// Blocks until there is an event for the program, and returns nothing once the window is closed.
// Edits and dropped events do not end the call; the loop goes on to the next item.
std::optional<Event> Window::accept() {
  detail::Core& c = detail::core();
  detail::WindowSlot& slot = *core_->slot;
  while (true) {
    detail::QueuedInput item;
    {
      std::unique_lock lock(c.mutex);
      if (!slot.open) {
        return std::nullopt;
      }
      if (slot.queue.empty()) {
        // True only while the thread sleeps on an empty queue. It is set under the lock and
        // signalled, so others can see that the window has used up its input.
        slot.waiting = true;
        c.changed.notify_all();
        // Closing also ends the wait; it empties the queue, so `open` has to be checked before an
        // item is taken.
        c.changed.wait(lock, [&] { return !slot.queue.empty() || !slot.open; });
        slot.waiting = false;
        if (!slot.open) {
          return std::nullopt;
        }
      }
      item = std::move(slot.queue.front());
      slot.queue.pop_front();
      c.changed.notify_all();
    }
    // Handled with the mutex free: a refused value shows a message box and locks the mutex again
    // in drop_user_events().
    if (const auto* edit = std::get_if<ScreenEdit>(&item.input)) {
      core_->apply(*edit);
      continue;
    }
    Event event = std::get<Event>(std::move(item.input));
    // Only the user's events are checked. Posted events and notifications are returned as they
    // are, even for a disabled control.
    if (item.from_user && !core_->take_user_event(event)) {
      continue;
    }
    return event;
  }
}

// Touches nothing but the slot, under the lock, so other threads may call it. Events posted before
// the first open() wait for it; after close() they are dropped until the window opens again.
void Window::post(Event event) {
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  if (core_->slot->ended) {
    return;
  }
  core_->slot->queue.push_back({std::move(event), false});
  c.changed.notify_all();
}

void Window::alert(KeyCode key) {
  // Keeps each key in the list once.
  if (alerted(key)) {
    return;
  }
  core_->change_window(WindowProperty::kAlertKeys,
                       [&](WindowState& s) { s.alert_keys.push_back(key); });
}

void Window::unalert(KeyCode key) {
  core_->change_window(WindowProperty::kAlertKeys, [&](WindowState& s) {
    s.alert_keys.erase(std::remove(s.alert_keys.begin(), s.alert_keys.end(), key),
                       s.alert_keys.end());
  });
}

bool Window::alerted(KeyCode key) const {
  const auto& keys = core_->state.alert_keys;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const WindowState& Window::state() const {
  return core_->state;
}

void Window::set_caption(std::string_view caption) {
  core_->change_window(WindowProperty::kCaption, [&](WindowState& s) { s.caption = caption; });
}

void Window::hide_window() {
  core_->change_window(WindowProperty::kHidden, [](WindowState& s) { s.hidden = true; });
}

void Window::show_window() {
  core_->change_window(WindowProperty::kHidden, [](WindowState& s) { s.hidden = false; });
}

void Window::set_window_rect(Rect at) {
  core_->change_window(WindowProperty::kGeometry, [&](WindowState& s) { s.at = at; });
}

void Window::set_status_text(int zone, std::string_view text) {
  if (zone < 1) {
    return;
  }
  core_->change_window(WindowProperty::kStatusTexts, [&](WindowState& s) {
    // Zones count from 1, and the list grows on demand: with two zones, setting zone 4 makes four
    // and leaves the third empty.
    if (s.status_texts.size() < static_cast<std::size_t>(zone)) {
      s.status_texts.resize(zone);
    }
    s.status_texts[zone - 1] = text;
  });
}

std::string Window::status_text(int zone) const {
  const auto& texts = core_->state.status_texts;
  return zone >= 1 && static_cast<std::size_t>(zone) <= texts.size() ? texts[zone - 1]
                                                                     : std::string();
}

void Window::select(ControlId control) {
  if (!core_->valid(control)) {
    return;
  }
  const ControlDescription& about = core_->about(control);
  // Selecting a tab turns its sheet to that page and leaves the focus where it is: the third tab
  // of a sheet gives 3. If no sheet has the parent's name, control() gives 0 and select_tab()
  // ignores it.
  if (about.kind == ControlKind::kTab) {
    ControlId sheet = this->control(about.parent);
    std::vector<ControlId> tabs = core_->tabs_of(about.parent);
    auto at = std::find(tabs.begin(), tabs.end(), control);
    core_->select_tab(sheet, static_cast<int>(at - tabs.begin()) + 1);
    return;
  }
  core_->focus(control);
}

ControlId Window::focus() const {
  return core_->state.focus;
}

// Refers to the live state, which later calls change; copy it to compare before and after.
const ControlState& Window::state(ControlId control) const {
  return core_->valid(control) ? core_->controls[control - 1] : kNoControlState;
}

std::string Window::text(ControlId control) const {
  return state(control).text;
}

void Window::set_text(ControlId control, std::string_view text) {
  core_->change(control, ControlProperty::kText, [&](ControlState& s) { s.text = text; });
  // Text written by the program counts as an edit, so update() carries it into the variable.
  // display() is the way to show a variable without that.
  core_->mark_edited(control);
}

std::string Window::value(ControlId control) const {
  return core_->value(control);
}

void Window::set_value(ControlId control, std::string_view value) {
  // The inner set_value() leaves the edited mark alone because display() uses it too; the mark is
  // set here, for the program's own call.
  core_->set_value(control, value);
  core_->mark_edited(control);
}

void Window::set_checked(ControlId control, bool checked) {
  core_->change(control, ControlProperty::kChecked, [&](ControlState& s) { s.checked = checked; });
  core_->mark_edited(control);
}

void Window::set_choice(ControlId control, int item) {
  core_->set_choice(control, item);
  core_->mark_edited(control);
}

void Window::enable(ControlId control, bool enabled) {
  core_->change(control, ControlProperty::kEnabled, [&](ControlState& s) { s.enabled = enabled; });
}

void Window::hide(ControlId control, bool hidden) {
  core_->change(control, ControlProperty::kHidden, [&](ControlState& s) { s.hidden = hidden; });
}

void Window::set_required(ControlId control, bool required) {
  core_->change(control, ControlProperty::kRequired,
                [&](ControlState& s) { s.required = required; });
}

void Window::set_read_only(ControlId control, bool read_only) {
  core_->change(control, ControlProperty::kReadOnly,
                [&](ControlState& s) { s.read_only = read_only; });
}

void Window::select_tab(ControlId sheet, int tab) {
  core_->select_tab(sheet, tab);
}

void Window::set_tooltip(ControlId control, std::string_view tip) {
  core_->change(control, ControlProperty::kTooltip, [&](ControlState& s) { s.tooltip = tip; });
}

void Window::set_status_message(ControlId control, std::string_view message) {
  core_->change(control, ControlProperty::kStatusMessage,
                [&](ControlState& s) { s.status_message = message; });
}

void Window::set_icon(ControlId control, std::string_view icon) {
  core_->change(control, ControlProperty::kIcon, [&](ControlState& s) { s.icon = icon; });
}

void Window::set_rect(ControlId control, Rect at) {
  core_->change(control, ControlProperty::kGeometry, [&](ControlState& s) { s.at = at; });
}

// Null when the list was described without a format. The formats are not changed after
// construction, so the pointer holds as long as the window does.
const ListFormat* Window::list_format(ControlId list) const {
  if (!core_->valid(list) || !core_->formats[list - 1]) {
    return nullptr;
  }
  return &*core_->formats[list - 1];
}

const std::vector<ListRow>& Window::rows(ControlId list) const {
  return core_->valid(list) ? core_->rows[list - 1] : kNoRows;
}

void Window::set_rows(ControlId list, std::vector<ListRow> rows) {
  if (!core_->valid(list)) {
    return;
  }
  core_->rows[list - 1] = std::move(rows);
  int count = static_cast<int>(core_->rows[list - 1].size());
  ControlState& s = core_->controls[list - 1];
  // Written directly rather than through change(), because send_rows() carries the selection
  // anyway. With row 8 selected, five new rows leave row 5 selected and no rows leave 0.
  s.selected_row = std::min(s.selected_row, count);
  core_->send_rows(list);
}

void Window::set_chart(ControlId chart, ChartData data) {
  if (!core_->valid(chart) || core_->kind(chart) != ControlKind::kChart) {
    return;
  }
  // Kept even while the window is closed; open() sends it then.
  core_->charts[chart - 1] = std::move(data);
  core_->send(ChartDataReplaced{id(), chart, core_->charts[chart - 1]});
}

const ChartData& Window::chart(ControlId chart) const {
  static const ChartData none;
  return core_->valid(chart) ? core_->charts[chart - 1] : none;
}

void Window::select_row(ControlId list, int row) {
  core_->select_row(list, row);
}

int Window::selected_row(ControlId list) const {
  return state(list).selected_row;
}

void Window::set_sort_indicator(ControlId list, SortIndicator sort) {
  if (!core_->valid(list) || core_->kind(list) != ControlKind::kList) {
    return;
  }
  // A column below 1 means no sorting, and the whole indicator is reset so that no other part of
  // it lingers. This only sets the mark shown; the rows keep their order.
  if (sort.column < 1) {
    sort = SortIndicator{};
  }
  core_->change(list, ControlProperty::kSortIndicator, [&](ControlState& s) { s.sort = sort; });
}

SortIndicator Window::sort_indicator(ControlId list) const {
  return state(list).sort;
}

const std::vector<DropItem>& Window::items(ControlId drop_list) const {
  return core_->valid(drop_list) ? core_->items[drop_list - 1] : kNoItems;
}

void Window::bind(ControlId control, Binding binding) {
  if (core_->valid(control)) {
    core_->bindings[control - 1] = std::move(binding);
    // Adapts the picture and the character limit but does not show the variable; that takes a
    // display().
    core_->fit(control);
  }
}

void Window::unbind(ControlId control) {
  if (core_->valid(control)) {
    core_->bindings[control - 1].reset();
    // Goes back to the described picture and limit. The text on screen stays.
    core_->fit(control);
  }
}

void Window::display() {
  for (ControlId control = 1; control <= control_count(); ++control) {
    core_->display(control);
  }
}

void Window::display(ControlId control) {
  core_->display(control);
}

bool Window::update() {
  for (ControlId control = 1; control <= control_count(); ++control) {
    // Goes in the order of the description and stops at the first refusal, so the user gets one
    // message. If the third control is refused, the first two have already stored their values,
    // and those after it keep their edited marks for the next call.
    if (!core_->update(control)) {
      return false;
    }
  }
  return true;
}

bool Window::update(ControlId control) {
  return core_->update(control);
}

}  // namespace rt
