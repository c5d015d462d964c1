#pragma once

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace rt {
class Window;
}

namespace appkit {

// Translates the texts a window shows (caption, captions of its controls, tips,
// status messages) through a table of phrases. With an empty table every
// text stays as it is. One translator serves every procedure thread, so the
// table is guarded: reads share the lock, additions take it alone.
class TranslatorClass {
 public:
  void Init();
  void Kill();

  void AddTranslation(std::string_view text, std::string_view translation);
  // The translation of `text`, or `text` itself when the table has none. A text
  // is looked up as written and then without its "&" hot-key marker, so one
  // entry serves a button ("&Aceptar") and its prompt ("Aceptar").
  std::string TranslateString(std::string_view text) const;
  bool empty() const;

  // Applies the table to every text of a window.
  void TranslateWindow(rt::Window& window) const;

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::string, std::string, std::less<>> table_;
};

}  // namespace appkit
