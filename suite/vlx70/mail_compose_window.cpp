/*
 * Builds the composing window from a table of controls and runs its event loop until the user
 * sends, cancels or closes it. The entry fields are bound to a private copy of the caller's draft,
 * and that copy goes back only after the check accepts it. Each way out of the loop passes through
 * the same close, and the return value tells sending from the rest.
 */
#include "suite/vlx70/mail_compose_window.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/help.h"
#include "platform/runtime/window.h"

namespace vlx {
namespace {

rt::ControlDescription control(const char* use_name, rt::ControlKind kind, const char* text,
                               rt::Rect at) {
  rt::ControlDescription description;
  description.use_name = use_name;
  description.kind = kind;
  description.text = text;
  description.at = at;
  return description;
}

rt::WindowDescription describe(std::string_view caption) {
  using namespace compose_controls;
  using rt::ControlKind;
  rt::WindowDescription window;
  window.caption = std::string(caption);
  window.help_id = "~Envio_de_Correo";
  window.width = 330;
  window.height = 250;
  window.font = {"MS Sans Serif", 8};
  auto send = control(kSend, ControlKind::kButton, "&Enviar", {206, 230, 54, 14});
  send.flags.default_button = true;
  window.controls = {
      control("?PromptPara", ControlKind::kPrompt, "&Para:", {6, 8, 40, 10}),
      control(kTo, ControlKind::kEntry, "", {50, 6, 270, 12}),
      control("?PromptCopia", ControlKind::kPrompt, "&Copia:", {6, 24, 40, 10}),
      control(kCc, ControlKind::kEntry, "", {50, 22, 270, 12}),
      control("?PromptAsunto", ControlKind::kPrompt, "&Asunto:", {6, 40, 40, 10}),
      control(kSubject, ControlKind::kEntry, "", {50, 38, 270, 12}),
      control(kBody, ControlKind::kTextBox, "", {6, 56, 314, 168}),
      send,
      control(kCancel, ControlKind::kButton, "&Cancelar", {266, 230, 54, 14}),
  };
  return window;
}

}  // namespace

bool compose_mail(MailDraft& draft, std::string_view caption, const DraftCheck& check) {
  using namespace compose_controls;
  rt::Window window(describe(caption));
  // Typing changes this copy alone, so cancelling needs no undo.
  MailDraft edited = draft;
  const rt::ControlId to = window.control(kTo);
  const rt::ControlId send = window.control(kSend);
  const rt::ControlId cancel = window.control(kCancel);
  window.bind(to, edited.to);
  window.bind(window.control(kCc), edited.cc);
  window.bind(window.control(kSubject), edited.subject);
  window.bind(window.control(kBody), edited.body);
  window.open();
  rt::offer_help(window);
  window.display();
  window.select(to);
  bool chosen = false;
  while (auto event = window.accept()) {
    // Help keys are taken out first so that they are not handled again as ordinary window events.
    if (rt::took_help_key(window, *event)) {
      continue;
    }
    if (event->kind == rt::EventKind::kCloseWindow || event->kind == rt::EventKind::kCloseDown) {
      break;
    }
    if (event->kind != rt::EventKind::kAccepted) {
      continue;
    }
    if (event->control == cancel) {
      break;
    }
    if (event->control == send) {
      // A false result keeps the window open and skips the check, which would otherwise judge
      // fields that were not all accepted.
      if (!window.update()) {
        continue;
      }
      // Must follow update(), since the check reads the bound copy. `check` has to hold a
      // callable: an empty std::function throws here.
      if (const std::string problem = check(edited); !problem.empty()) {
        rt::message_box(problem, caption, rt::MessageIcon::kExclamation);
        continue;
      }
      // The one place where the caller's draft changes, paired with the only path that returns
      // true.
      draft = edited;
      chosen = true;
      break;
    }
  }
  window.close();
  return chosen;
}

}  // namespace vlx
