/*
 * Finds the name a user knows a control by and words the blank-field message with it. FieldName
 * tries its sources in turn, and prompts and descriptive texts go through Cleaned first, so one
 * made only of marks and spaces counts as empty and the search goes on.
 */
#include "platform/appkit/required_message.h"

#include "platform/runtime/text.h"

namespace appkit {
namespace {

// "&Modificación :" -> "Modificación"; "&&" stands for one "&".
std::string Cleaned(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // Looks one character ahead: "A&&B" gives "A&B", while a single "&", even at the very end,
      // is dropped.
      if (i + 1 < text.size() && text[i + 1] == '&') {
        name += '&';
        ++i;
      }
      continue;
    }
    name += text[i];
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == ':')) {
    name.pop_back();
  }
  const std::size_t first = name.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : name.substr(first);
}

// The prompt named after the control, in any case ("?RSO:HORA:Prompt").
rt::ControlId NamedPrompt(const rt::Window& window, rt::ControlId control) {
  const std::string wanted = rt::upper(window.control_description(control).use_name + ":PROMPT");
  // Control ids start at 1, which leaves 0 free to mean that no prompt was found.
  for (rt::ControlId c = 1; c <= window.control_count(); ++c) {
    if (rt::upper(window.control_description(c).use_name) == wanted) {
      return c;
    }
  }
  return 0;
}

std::string PromptText(const rt::Window& window, rt::ControlId control) {
  // A named prompt settles the search even when its text cleans to nothing; the control before is
  // not tried then.
  if (const rt::ControlId named = NamedPrompt(window, control); named != 0) {
    return Cleaned(window.state(named).text);
  }
  // The first control has none before it, hence the test on the id.
  if (control > 1 && window.control_description(control - 1).kind == rt::ControlKind::kPrompt) {
    return Cleaned(window.state(control - 1).text);
  }
  return {};
}

}  // namespace

std::string FieldName(const rt::Window& window, rt::ControlId control) {
  if (std::string prompt = PromptText(window, control); !prompt.empty()) {
    return prompt;
  }
  const rt::ControlDescription& described = window.control_description(control);
  for (const std::string* text : {&described.text, &described.tip, &described.message}) {
    if (std::string name = Cleaned(*text); !name.empty()) {
      return name;
    }
  }
  std::string_view use_name = described.use_name;
  if (use_name.starts_with('?')) {
    use_name.remove_prefix(1);
  }
  return std::string{use_name};
}

std::string RequiredFieldMessage(const rt::Window& window, rt::ControlId control) {
  return "Falta «" + FieldName(window, control) +
         "»: es un dato obligatorio; escríbalo o elíjalo " + "antes de aceptar.";
}

}  // namespace appkit
