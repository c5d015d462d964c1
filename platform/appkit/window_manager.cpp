/*
 * Runs one window from its caller's request to the response left for that caller. Execute takes
 * the request in Init, opens the window, hands each accepted event to TakeEvent until a step sets
 * closing_, and ends with Kill. TakeEvent offers the event to the items, then to the overridable
 * steps, stopping at kConsumed. The request channel is shared with nested windows: Init empties
 * it, Run fills it for another procedure, and Execute writes the answer last.
 */
#include "platform/appkit/window_manager.h"

#include <utility>

#include "platform/appkit/required_message.h"
#include "platform/appkit/translator.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/help.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/text.h"

namespace appkit {
namespace {

constexpr std::string_view kHelpControl = "?Help";

bool is_control_event(rt::EventKind kind) {
  switch (kind) {
    case rt::EventKind::kAccepted:
    case rt::EventKind::kNewSelection:
    case rt::EventKind::kSelected:
    case rt::EventKind::kHeaderPressed:
    case rt::EventKind::kScroll:
    case rt::EventKind::kExpanded:
    case rt::EventKind::kContracted:
      return true;
    default:
      return false;
  }
}

// A number entry holding zero counts as blank, as a blank text does.
bool blank_value(const rt::Window& window, rt::ControlId control) {
  const std::string value = window.value(control);
  if (rt::is_blank(value)) {
    return true;
  }
  const auto picture = rt::Picture::parse(window.control_description(control).picture);
  if (!picture || picture->kind() != rt::PictureKind::kNumber) {
    return false;
  }
  const auto read = picture->read(value);
  const auto* number = std::get_if<rt::FieldValue>(&read);
  const auto* integer = number ? std::get_if<std::int64_t>(number) : nullptr;
  // Just an integer zero counts: text that a number picture reads as 0 is blank, while 5, or text
  // the picture cannot read, is not.
  return integer && *integer == 0;
}

}  // namespace

WindowManager::WindowManager(rt::WindowDescription description, RequestChannel& requests)
    : window_(std::move(description)),
      requests_(requests),
      help_control_(window_.control(kHelpControl)) {
  window_.alert(rt::key::kF1);
}

WindowManager::~WindowManager() = default;

int WindowManager::Execute() {
  if (Init() == Level::kBenign) {
    Open();
    while (!closing_) {
      const auto event = window_.accept();
      if (!event) {
        break;
      }
      TakeEvent(*event);
    }
  } else {
    // An Init that was not benign answers cancelled, whatever response it had set; Kill still
    // runs.
    response_ = response::kCancelled;
  }
  Kill();
  // Read after Kill, so a response set by an overriding Kill still reaches the caller, and a
  // window run during Kill cannot leave its own answer in the channel.
  requests_.SetResponse(response_);
  return response_;
}

Level WindowManager::Init() {
  request_ = requests_.Request();
  requests_.SetRequest(request::kNone);
  requests_.SetResponse(response::kNone);
  response_ = response::kCancelled;
  closing_ = false;
  return Level::kBenign;
}

void WindowManager::Open() {
  if (opened_) {
    return;
  }
  opened_ = true;
  for (const TranslatorClass* translator : translators_) {
    translator->TranslateWindow(window_);
  }
  window_.open();
  for (WindowItem* item : items_) {
    item->WindowOpened(*this);
  }
}

Level WindowManager::Kill() {
  if (killed_) {
    return Level::kNotify;
  }
  killed_ = true;
  // Items that were not told of an opening are not told of a closing, as when Init fails before
  // the window opens.
  if (opened_) {
    for (WindowItem* item : items_) {
      item->WindowClosing(*this);
    }
  }
  window_.close();
  return Level::kBenign;
}

Reply WindowManager::TakeEvent(const rt::Event& event) {
  for (WindowItem* item : items_) {
    if (item->TakeEvent(*this, event) == Reply::kConsumed) {
      return Reply::kConsumed;
    }
  }
  // An alert key goes to the window step even when the event names a control, since its kind is
  // not a control kind.
  if (event.control == 0 || !is_control_event(event.kind)) {
    return TakeWindowEvent(event);
  }
  Reply reply = Reply::kPass;
  switch (event.kind) {
    case rt::EventKind::kAccepted:
      reply = TakeAccepted(event);
      break;
    case rt::EventKind::kNewSelection:
      reply = TakeNewSelection(event);
      break;
    case rt::EventKind::kSelected:
      reply = TakeSelected(event);
      break;
    default:
      break;
  }
  if (reply == Reply::kConsumed) {
    return reply;
  }
  return TakeFieldEvent(event);
}

Reply WindowManager::TakeAccepted(const rt::Event& event) {
  if (event.control == ok_control_ && ok_control_ != 0) {
    // The reply of TakeCompleted is dropped: the press is consumed whether the window completed or
    // a check stopped it, so TakeFieldEvent does not see it.
    TakeCompleted();
    return Reply::kConsumed;
  }
  if (event.control == cancel_control_ && cancel_control_ != 0) {
    response_ = response::kCancelled;
    Close();
    return Reply::kConsumed;
  }
  if (event.control == help_control_ && help_control_ != 0) {
    ShowHelp();
    return Reply::kConsumed;
  }
  return Reply::kPass;
}

void WindowManager::ShowHelp() {
  rt::show_help(window_.id(), rt::help_page_of(window_.description()));
}

Reply WindowManager::TakeNewSelection(const rt::Event&) {
  return Reply::kPass;
}

Reply WindowManager::TakeSelected(const rt::Event&) {
  return Reply::kPass;
}

Reply WindowManager::TakeFieldEvent(const rt::Event&) {
  return Reply::kPass;
}

Reply WindowManager::TakeWindowEvent(const rt::Event& event) {
  switch (event.kind) {
    case rt::EventKind::kCloseWindow:
      return TakeCloseEvent(event);
    case rt::EventKind::kCloseDown:
      Close();
      return Reply::kConsumed;
    case rt::EventKind::kAlertKey:
      if (event.key != rt::key::kF1) {
        return Reply::kPass;
      }
      ShowHelp();
      return Reply::kConsumed;
    default:
      return Reply::kPass;
  }
}

bool WindowManager::ReadyToComplete(RequiredCheck required) {
  // The screen is read first so that the items judge the values just typed. kSkip leaves out the
  // required check alone; the items are still asked, and the first refusal ends the asking.
  if (!window_.update()) {
    return false;
  }
  if (required == RequiredCheck::kCheck) {
    if (const rt::ControlId blank = FirstBlankRequired(); blank != 0) {
      rt::message_box(RequiredFieldMessage(window_, blank), window_.state().caption,
                      rt::MessageIcon::kExclamation, rt::kButtonOk);
      window_.select(blank);
      return false;
    }
  }
  for (WindowItem* item : items_) {
    if (!item->CanComplete(*this)) {
      return false;
    }
  }
  return true;
}

Reply WindowManager::TakeCompleted() {
  if (!ReadyToComplete()) {
    return Reply::kConsumed;
  }
  response_ = response::kCompleted;
  Close();
  // kPass tells an override that the completion went through; kConsumed above means it was
  // stopped.
  return Reply::kPass;
}

Reply WindowManager::TakeCloseEvent(const rt::Event&) {
  Close();
  return Reply::kConsumed;
}

void WindowManager::AddUpdateWindow(int number, std::function<void()> procedure) {
  update_windows_[number] = std::move(procedure);
}

int WindowManager::Run(int number, int request) {
  const auto found = update_windows_.find(number);
  if (found == update_windows_.end() || !found->second) {
    return response::kCancelled;
  }
  requests_.SetRequest(request);
  // Cleared so that a procedure leaving no response yields kNone and not the answer of an earlier
  // window.
  requests_.SetResponse(response::kNone);
  found->second();
  return requests_.Response();
}

void WindowManager::AddItem(WindowItem& item) {
  items_.push_back(&item);
  // An item added while the window is open missed Open's round and is told here; before Open it
  // waits for that round, after Kill it is told nothing.
  if (opened_ && !killed_) {
    item.WindowOpened(*this);
  }
}

void WindowManager::AddTranslator(const TranslatorClass& translator) {
  translators_.push_back(&translator);
  if (opened_) {
    translator.TranslateWindow(window_);
  }
}

void WindowManager::AddAlertKey(rt::KeyCode key) {
  window_.alert(key);
}

rt::ControlId WindowManager::FirstBlankRequired() const {
  for (rt::ControlId control = 1; control <= window_.control_count(); ++control) {
    const rt::ControlState& state = window_.state(control);
    // Hidden controls are passed over, since the user could not fill them in. Controls are tried
    // by ascending number from 1, which leaves 0 free to mean none.
    if (!state.required || state.hidden) {
      continue;
    }
    switch (window_.control_description(control).kind) {
      case rt::ControlKind::kEntry:
      case rt::ControlKind::kTextBox:
      case rt::ControlKind::kDropList:
        if (blank_value(window_, control)) {
          return control;
        }
        break;
      default:
        break;
    }
  }
  return 0;
}

}  // namespace appkit
