/*
 * Looks up window texts in a table of phrases and puts the translations in their place.
 * TranslateWindow walks the window's caption and controls and sends each text through
 * TranslateString, which falls back to the text itself. The lock is held for one lookup at a time,
 * never while the window is being changed.
 */
#include "platform/appkit/translator.h"

#include "platform/runtime/window.h"

namespace appkit {
namespace {

// Drops single ampersands and turns a double one into one: "Guardar && &Salir" becomes "Guardar &
// Salir". A lone ampersand at the end is dropped too.
std::string without_hot_key(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';  // "&&" is a literal ampersand
      ++i;
    } else if (text[i] != '&') {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void TranslatorClass::Init() {
  std::unique_lock lock(mutex_);
  table_.clear();
}

void TranslatorClass::Kill() {
  Init();
}

void TranslatorClass::AddTranslation(std::string_view text, std::string_view translation) {
  std::unique_lock lock(mutex_);
  // A phrase added twice keeps the later translation.
  table_.insert_or_assign(std::string(text), std::string(translation));
}

bool TranslatorClass::empty() const {
  std::shared_lock lock(mutex_);
  return table_.empty();
}

std::string TranslatorClass::TranslateString(std::string_view text) const {
  std::shared_lock lock(mutex_);
  if (table_.empty() || text.empty()) {
    return std::string(text);
  }
  if (const auto found = table_.find(text); found != table_.end()) {
    return found->second;
  }
  // Works one way only: an entry "Aceptar" serves "&Aceptar", but an entry "&Aceptar" does not
  // serve "Aceptar". The translation is returned as stored, so any hot key has to come from its
  // own text.
  if (text.find('&') != std::string_view::npos) {
    if (const auto found = table_.find(without_hot_key(text)); found != table_.end()) {
      return found->second;
    }
  }
  return std::string(text);
}

void TranslatorClass::TranslateWindow(rt::Window& window) const {
  if (empty()) {
    return;
  }
  const auto translate = [this](const std::string& text, auto&& apply) {
    // Setters run only for texts that really change.
    if (std::string done = TranslateString(text); done != text) {
      apply(done);
    }
  };
  translate(window.state().caption, [&](const std::string& t) { window.set_caption(t); });
  // Control ids run from 1 up to and including the count.
  for (rt::ControlId control = 1; control <= window.control_count(); ++control) {
    const rt::ControlState& state = window.state(control);
    const rt::ControlDescription& described = window.control_description(control);
    const rt::ControlKind kind = described.kind;
    // Entries, text boxes and displays with a picture show values, never a caption.
    const bool shows_value = kind == rt::ControlKind::kEntry || kind == rt::ControlKind::kTextBox ||
                             kind == rt::ControlKind::kList || kind == rt::ControlKind::kDropList ||
                             (kind == rt::ControlKind::kString && !described.picture.empty());
    if (!shows_value) {
      translate(state.text, [&](const std::string& t) { window.set_text(control, t); });
    }
    // Tips and status messages are translated even for controls that show values, as they are
    // never data.
    translate(state.tooltip, [&](const std::string& t) { window.set_tooltip(control, t); });
    translate(state.status_message,
              [&](const std::string& t) { window.set_status_message(control, t); });
  }
}

}  // namespace appkit
