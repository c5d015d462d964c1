// The acting commands: what a user does with the windows.
#include "suite/host/drive/key_names.h"
#include "suite/host/drive/runner.h"

namespace host::drive {
namespace {

// The word must begin with a number that fits an int, since std::stoi throws otherwise.
int Number(const Word& word) {
  return std::stoi(word.text);
}

// English and Spanish words lead to the same buttons. The match is exact, so "OK" in capitals
// finds nothing and Act reports it.
std::optional<rt::Button> ButtonNamed(const std::string& name) {
  const std::pair<const char*, rt::Button> buttons[] = {
      {"ok", rt::kButtonOk},         {"aceptar", rt::kButtonOk},
      {"yes", rt::kButtonYes},       {"si", rt::kButtonYes},
      {"sí", rt::kButtonYes},        {"no", rt::kButtonNo},
      {"cancel", rt::kButtonCancel}, {"cancelar", rt::kButtonCancel},
      {"abort", rt::kButtonAbort},   {"anular", rt::kButtonAbort},
      {"retry", rt::kButtonRetry},   {"reintentar", rt::kButtonRetry},
      {"ignore", rt::kButtonIgnore}, {"omitir", rt::kButtonIgnore},
  };
  for (const auto& [text, button] : buttons) {
    if (name == text) {
      return button;
    }
  }
  return std::nullopt;
}

// Any word not listed, "down" included, scrolls down by one step.
rt::ScrollKind ScrollNamed(const std::string& name) {
  if (name == "up") {
    return rt::ScrollKind::kUp;
  }
  if (name == "pagedown") {
    return rt::ScrollKind::kPageDown;
  }
  if (name == "pageup") {
    return rt::ScrollKind::kPageUp;
  }
  if (name == "top") {
    return rt::ScrollKind::kTop;
  }
  if (name == "bottom") {
    return rt::ScrollKind::kBottom;
  }
  return rt::ScrollKind::kDown;
}

// The shown texts of a drop list's items ("text|#value|text|#value").
std::vector<std::string> DropTexts(const std::string& items) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  // Items alternate between shown text and a value marked by '#': "Open|#1|Closed|#2" gives "Open"
  // and "Closed". A closing '|' leaves one empty item, which is skipped. After the last item
  // `start` is one past the size, which ends the loop.
  while (start <= items.size()) {
    std::size_t end = items.find('|', start);
    if (end == std::string::npos) {
      end = items.size();
    }
    std::string item = items.substr(start, end - start);
    if (!item.empty() && item.front() != '#') {
      texts.push_back(std::move(item));
    }
    start = end + 1;
  }
  return texts;
}

// The control after `from` that Tab reaches: shown, enabled and able to
// take the focus, in the window's order; 0 when there is none.
rt::ControlId NextTabStop(const rt::MirroredWindow& w, rt::ControlId from) {
  // Ids count from 1 while the vectors count from 0. A window without controls never enters the
  // loop, which also keeps the remainder below from dividing by zero.
  const auto count = static_cast<rt::ControlId>(w.description.controls.size());
  for (rt::ControlId step = 1; step <= count; ++step) {
    // Wraps round past the last control: with 5 controls and `from` 4, step 1 gives 5 and step 2
    // gives 1. The last step comes back to `from` itself, so a lone focusable control is its own
    // next stop.
    const rt::ControlId id = (from - 1 + step) % count + 1;
    const rt::ControlKind kind = w.description.controls[id - 1].kind;
    const rt::ControlState& s = w.controls[id - 1];
    // These kinds only show or group things, so Tab passes over them.
    const bool takes_focus = kind != rt::ControlKind::kPrompt && kind != rt::ControlKind::kString &&
                             kind != rt::ControlKind::kGroup && kind != rt::ControlKind::kTab &&
                             kind != rt::ControlKind::kSheet;
    if (takes_focus && s.enabled && !s.hidden) {
      return id;
    }
  }
  return 0;
}

// A file or menu answer: the word given, or none for a bare "cancel".
std::optional<std::string> AnswerOrCancel(const Word& word) {
  // Quoting makes the difference: a bare cancel dismisses the dialog, while "cancel" in quotes is
  // a file or menu item of that name.
  if (!word.quoted && word.text == "cancel") {
    return std::nullopt;
  }
  return word.text;
}

}  // namespace

// Handles first the commands that work without a chosen window, then requires one for the rest.
// Answers belong to the first group because a box may appear before the script has waited for any
// window. The control name is checked last, just before ActOnControl or PressKey takes over.
Runner::Outcome Runner::Act(const Command& c) {
  const auto& a = c.args;
  if (c.name == "init") {
    Guarded(c, "ZORVA:INIT", surroundings_.init);
    return {};
  }
  if (c.name == "kill") {
    Guarded(c, "ZORVA:KILL", surroundings_.kill);
    return {};
  }
  if (c.name == "start") {
    return Start(c);
  }
  if (c.name == "call") {
    return Call(c);
  }
  // An unquoted first word means a control or status to watch, not a caption, so this has to be
  // tested before the plain wait below.
  if (c.name == "wait" && !a[0].quoted) {
    return WaitUntil(c);
  }
  if (c.name == "open-notice") {
    return OpenNotice();
  }
  if (c.name == "wait") {
    // The second word is written like "#2"; dropping its first character leaves 2, the second
    // oldest window of that caption. Without it, 0 asks for the newest.
    return WaitFor(a[0].text, a.size() == 2 ? std::stoi(a[1].text.substr(1)) : 0);
  }
  // Must come before the general answer, as ButtonNamed knows no "stop" and would refuse it.
  if (c.name == "answer" && a[0].text == "stop") {
    const rt::StopChoice choice =
        a[1].text == "end" ? rt::StopChoice::kEndApplication : rt::StopChoice::kGoOn;
    // A box already showing is answered at once; otherwise the choice is queued for the next one.
    // Message boxes, file dialogs and menus below follow the same rule, so a script may answer
    // before or after the box appears.
    if (Pending<rt::StopBoxRequest>()) {
      return Acted(driver_.answer_stop(choice));
    }
    driver_.answer_next_stop(choice);
    return {};
  }
  if (c.name == "answer") {
    const std::optional<rt::Button> button = ButtonNamed(a[0].text);
    if (!button) {
      return "no button \"" + a[0].text + "\" (ok, yes, no, cancel, abort, retry, ignore)";
    }
    if (Pending<rt::MessageBoxRequest>()) {
      return Acted(driver_.answer_message(*button));
    }
    driver_.answer_next_message(*button);
    return {};
  }
  if (c.name == "file") {
    const std::optional<std::string> path = AnswerOrCancel(a[0]);
    if (Pending<rt::FileDialogRequest>()) {
      return Acted(driver_.answer_file(path));
    }
    driver_.answer_next_file(path);
    return {};
  }
  if (c.name == "menu") {
    const std::optional<std::string> item = AnswerOrCancel(a[0]);
    if (Pending<rt::PopupMenuRequest>()) {
      return Acted(driver_.answer_menu(item));
    }
    driver_.answer_next_menu(item);
    return {};
  }
  if (c.name == "post") {
    // The event goes to the window named here, and window_ stays as it was, so later commands
    // still address the former window.
    std::optional<rt::WindowId> target = FindWindow(a[0].text, true);
    if (!target) {
      return "no window \"" + a[0].text + "\" is open to post event " + a[1].text + " to";
    }
    if (!rt::post(*target, rt::Event::user(Number(a[1])))) {
      return "window \"" + a[0].text + "\" closed before event " + a[1].text + " reached it";
    }
    // The window may close on the event; only a window still open must settle.
    if (rt::activity(*target) != rt::Activity::kClosed) {
      return Acted(driver_.wait_idle(*target));
    }
    return {};
  }

  if (Outcome none = NeedWindow(); !none.empty()) {
    return none;
  }
  rt::Driven<rt::MirroredWindow> w = driver_.window(window_);
  if (!w) {
    return w.error();
  }
  if (c.name == "close") {
    // Read before the close, because the thread is what leads to the window underneath afterwards.
    const rt::ThreadNumber thread = w->thread;
    Outcome outcome = Acted(driver_.close_window(window_));
    // What the user sees next is the window below it on that thread, if any.
    window_ = rt::top_window(thread);
    return outcome;
  }
  // Has to come before the control check, since its first word is a number and not a control name.
  if (c.name == "resize") {
    return Acted(driver_.resize(window_, Number(a[0]), Number(a[1])));
  }
  // Id 0 means no such control. ActOnControl and PressKey index with id - 1 and depend on this
  // check having passed.
  if (w->control(a[0].text) == 0) {
    return "window \"" + w->state.caption + "\" has no control " + a[0].text;
  }
  if (c.name == "key") {
    return PressKey(c);
  }
  return ActOnControl(c);
}

// Reads the window afresh and picks the driver call by command and control kind. The control must
// exist, as Act has made sure. Values taken from `state` are those from before the action.
Runner::Outcome Runner::ActOnControl(const Command& c) {
  const auto& a = c.args;
  rt::Driven<rt::MirroredWindow> w = driver_.window(window_);
  if (!w) {
    return w.error();
  }
  const std::string& control = a[0].text;
  const rt::ControlId id = w->control(control);
  const rt::ControlDescription& d = w->description.controls[id - 1];
  const rt::ControlState& state = w->controls[id - 1];
  if (c.name == "type") {
    // The box's own true value or "1" ticks it; any other text clears it.
    if (d.kind == rt::ControlKind::kCheckBox) {
      return Acted(driver_.check(window_, control, a[1].text == d.true_value || a[1].text == "1"));
    }
    if (d.kind == rt::ControlKind::kDropList) {
      return Acted(driver_.choose_item(window_, control, a[1].text));
    }
    return Acted(driver_.type(window_, control, a[1].text));
  }
  // Confirms a control as it stands: a button is pressed, a list opens its selected row, and a
  // check box or text control is given the value it already has, so that its handling runs without
  // a change.
  if (c.name == "accept") {
    switch (d.kind) {
      case rt::ControlKind::kButton:
        return Acted(driver_.press(window_, control));
      case rt::ControlKind::kList:
        return Acted(driver_.open_row(window_, control, state.selected_row));
      case rt::ControlKind::kCheckBox:
        return Acted(driver_.check(window_, control, state.checked));
      default:
        return Acted(driver_.type(window_, control, state.text));
    }
  }
  if (c.name == "press") {
    return Acted(driver_.press(window_, control));
  }
  if (c.name == "focus") {
    return Acted(driver_.focus(window_, control));
  }
  if (c.name == "select") {
    const int n = Number(a[1]);
    if (d.kind == rt::ControlKind::kDropList) {
      const std::vector<std::string> texts = DropTexts(d.items);
      // Items count from 1: with three items, 3 takes texts[2], while 0 and 4 are reported along
      // with the real count.
      if (n < 1 || n > static_cast<int>(texts.size())) {
        return control + " has " + std::to_string(texts.size()) + " items, not " + a[1].text;
      }
      return Acted(driver_.choose_item(window_, control, texts[n - 1]));
    }
    // For a check box the number is a state, not a position: 0 clears it and anything else ticks
    // it.
    if (d.kind == rt::ControlKind::kCheckBox) {
      return Acted(driver_.check(window_, control, n != 0));
    }
    return Acted(driver_.choose_row(window_, control, n));
  }
  if (c.name == "dblclick") {
    return Acted(driver_.open_row(window_, control, Number(a[1])));
  }
  if (c.name == "rightclick") {
    return Acted(driver_.right_click(window_, control, Number(a[1])));
  }
  if (c.name == "expand") {
    return Acted(driver_.expand(window_, control, Number(a[1])));
  }
  if (c.name == "contract") {
    return Acted(driver_.contract(window_, control, Number(a[1])));
  }
  if (c.name == "header") {
    return Acted(driver_.click_header(window_, control, Number(a[1])));
  }
  if (c.name == "scroll") {
    return Acted(driver_.scroll(window_, control, ScrollNamed(a[1].text)));
  }
  // tab: the sheet's n-th tab, in the order of the description
  int seen = 0;
  for (const rt::ControlDescription& tab : w->description.controls) {
    // `seen` rises only for tabs whose parent is this sheet, because the tests before it must hold
    // first. If the loop runs out, it therefore holds the sheet's full count: asking for tab 3 of
    // a sheet with two gives "has 2 tabs, not 3".
    if (tab.kind == rt::ControlKind::kTab && tab.parent == control && ++seen == Number(a[1])) {
      return Acted(driver_.choose_tab(window_, tab.use_name));
    }
  }
  return control + " has " + std::to_string(seen) + " tabs, not " + a[1].text;
}

// A key as a user presses it with the focus on the control: a hot key the
// window registered reaches its procedure; Enter, Escape and Tab do what
// they do on screen; any other key changes nothing, which the script is told.
Runner::Outcome Runner::PressKey(const Command& c) {
  const auto& a = c.args;
  rt::Driven<rt::MirroredWindow> w = driver_.window(window_);
  if (!w) {
    return w.error();
  }
  const std::string& control = a[0].text;
  const rt::ControlId id = w->control(control);
  const rt::KeyCode key = *KeyNamed(a[1].text);
  const std::vector<rt::KeyCode>& hot = w->state.alert_keys;
  // Hot keys are tested first, so a window that registered Escape, Tab or Enter receives the key
  // itself instead of the standard action below.
  if (std::find(hot.begin(), hot.end(), key) != hot.end()) {
    // A mouse key also passes on the two numbers written after its name; other hot keys have none.
    if (IsMouseKey(key)) {
      return Acted(driver_.press_key(window_, key, control, Number(a[2]), Number(a[3])));
    }
    return Acted(driver_.press_key(window_, key, control));
  }
  const rt::ControlDescription& d = w->description.controls[id - 1];
  // Unlike the close command, this leaves window_ as it was, so the script must wait for another
  // window before acting on one.
  if (key == rt::key::kEscape) {
    return Acted(driver_.close_window(window_));
  }
  // 0x09 is the Tab character.
  if (key == 0x09) {
    const rt::ControlId next = NextTabStop(*w, id);
    if (next == 0) {
      return "window \"" + w->state.caption + "\" has no control Tab can reach";
    }
    return Acted(driver_.focus(window_, w->description.controls[next - 1].use_name));
  }
  if (key == rt::key::kEnter) {
    // A button, list or entry uses up Enter itself; other kinds leave the switch and let the
    // window's default button take it.
    switch (d.kind) {
      case rt::ControlKind::kButton:
        return Acted(driver_.press(window_, control));
      case rt::ControlKind::kList:
        return Acted(driver_.open_row(window_, control, w->controls[id - 1].selected_row));
      // Typing the text already there accepts the entry without changing it.
      case rt::ControlKind::kEntry:
        return Acted(driver_.type(window_, control, w->controls[id - 1].text));
      default:
        break;
    }
    // The first default button in the order of the description is pressed, without a look at
    // whether it is enabled or hidden here.
    for (const rt::ControlDescription& button : w->description.controls) {
      if (button.kind == rt::ControlKind::kButton && button.flags.default_button) {
        return Acted(driver_.press(window_, button.use_name));
      }
    }
    return "Enter on " + control + " of window \"" + w->state.caption +
           "\" changes nothing: the window has no default button";
  }
  // This counts as a failed action, so Run stops the script at this line.
  return a[1].text + " is no hot key of window \"" + w->state.caption +
         "\": pressing it there changes nothing";
}

}  // namespace host::drive
