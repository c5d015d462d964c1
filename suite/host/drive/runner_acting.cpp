// The acting commands: what a user does with the windows.
#include "suite/host/drive/runner.h"

namespace host::drive {
namespace {

int Number(const Word& word) {
  return std::stoi(word.text);
}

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

}  // namespace

Runner::Outcome Runner::Act(const Command& c) {
  const auto& a = c.args;
  if (c.name == "start") {
    return Start(a[0].text);
  }
  if (c.name == "call") {
    return Call(c);
  }
  if (c.name == "wait") {
    return WaitFor(a[0].text);
  }
  if (c.name == "answer") {
    const std::optional<rt::Button> button = ButtonNamed(a[0].text);
    if (!button) {
      return "no button \"" + a[0].text + "\" (ok, yes, no, cancel, abort, retry, ignore)";
    }
    if (MessagePending()) {
      return Acted(driver_.answer_message(*button));
    }
    driver_.answer_next_message(*button);
    return {};
  }
  if (c.name == "file") {
    std::optional<std::string> path;
    if (a[0].quoted || a[0].text != "cancel") {
      path = a[0].text;
    }
    if (FilePending()) {
      return Acted(driver_.answer_file(path));
    }
    driver_.answer_next_file(path);
    return {};
  }
  if (c.name == "post") {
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
    const rt::ThreadNumber thread = w->thread;
    Outcome outcome = Acted(driver_.close_window(window_));
    // What the user sees next is the window below it on that thread, if any.
    window_ = rt::top_window(thread);
    return outcome;
  }
  if (c.name == "resize") {
    return Acted(driver_.resize(window_, Number(a[0]), Number(a[1])));
  }

  const std::string& control = a[0].text;
  const rt::ControlId id = w->control(control);
  if (id == 0) {
    return "window \"" + w->state.caption + "\" has no control " + control;
  }
  const rt::ControlDescription& d = w->description.controls[id - 1];
  const rt::ControlState& state = w->controls[id - 1];
  if (c.name == "type") {
    if (d.kind == rt::ControlKind::kCheckBox) {
      return Acted(driver_.check(window_, control, a[1].text == d.true_value || a[1].text == "1"));
    }
    if (d.kind == rt::ControlKind::kDropList) {
      return Acted(driver_.choose_item(window_, control, a[1].text));
    }
    return Acted(driver_.type(window_, control, a[1].text));
  }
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
  if (c.name == "select") {
    const int n = Number(a[1]);
    if (d.kind == rt::ControlKind::kDropList) {
      const std::vector<std::string> texts = DropTexts(d.items);
      if (n < 1 || n > static_cast<int>(texts.size())) {
        return control + " has " + std::to_string(texts.size()) + " items, not " + a[1].text;
      }
      return Acted(driver_.choose_item(window_, control, texts[n - 1]));
    }
    if (d.kind == rt::ControlKind::kCheckBox) {
      return Acted(driver_.check(window_, control, n != 0));
    }
    return Acted(driver_.choose_row(window_, control, n));
  }
  if (c.name == "dblclick") {
    return Acted(driver_.open_row(window_, control, Number(a[1])));
  }
  if (c.name == "key") {
    const std::string& key = a[1].text;
    if (key == "shift+click") {
      return Acted(driver_.press_key(window_, rt::key::kShiftMouseLeft, control, Number(a[2]),
                                     Number(a[3])));
    }
    const rt::KeyCode code = key == "alt+f11"   ? rt::key::kAltF11
                             : key == "alt+f12" ? rt::key::kAltF12
                                                : rt::key::kFieldHistory;
    return Acted(driver_.press_key(window_, code, control));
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
    if (tab.kind == rt::ControlKind::kTab && tab.parent == control && ++seen == Number(a[1])) {
      return Acted(driver_.choose_tab(window_, tab.use_name));
    }
  }
  return control + " has " + std::to_string(seen) + " tabs, not " + a[1].text;
}

}  // namespace host::drive
