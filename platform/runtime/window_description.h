#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rt {

// What a control is. The front end draws each kind with its own widget.
enum class ControlKind {
  kButton,
  kEntry,     // one line of typed input, read through its picture
  kPrompt,    // the label in front of an entry
  kString,    // a display: text shown, not typed (through its picture when it has one)
  kCheckBox,  // holds one of two values
  kDropList,  // chooses one item of a fixed list
  kList,      // rows of cells in columns, as its list format says
  kSheet,     // holds tabs; exactly one tab is shown
  kTab,       // a page of a sheet; its parent is the sheet
  kGroup,     // a frame with a caption around other controls
  kTextBox,   // several lines of typed text
  kChart,     // series of figures over labels, drawn as bars or lines (its text: the title)
};

// Position and size in dialog units (a quarter of the font's average character
// width across, an eighth of its height down), relative to the window.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Font {
  std::string name;  // as the window names it, for example "Arial" or "MS Sans Serif"
  int size = 0;      // points; 0: the front end's default
  friend bool operator==(const Font&, const Font&) = default;
};

// How a control starts. Every flag can change later through the window.
struct ControlFlags {
  bool hidden = false;
  bool disabled = false;
  bool required = false;        // a blank value stops a completion
  bool read_only = false;       // shown and selectable, never typed into
  bool default_button = false;  // pressed by Enter anywhere in the window
  bool immediate = false;       // a list or drop list reports every move at once
  bool page_loaded = false;     // a list holds one page; moving past it raises scroll events
  bool password = false;        // an entry whose text the screen never shows
  friend bool operator==(const ControlFlags&, const ControlFlags&) = default;
};

struct ControlDescription {
  std::string use_name;  // "?Button9", "?RSO:HORA"; unique in its window
  ControlKind kind = ControlKind::kString;
  std::string text;         // caption of buttons, prompts, tabs, groups, check boxes
  std::string picture;      // "@s20", "@d6."...; empty: no picture
  std::string tip;          // tooltip
  std::string message;      // status-bar message while the control has the focus
  Rect at;                  // dialog units
  std::string icon;         // icon file name of a button, for example "A.ICO"
  std::string cursor;       // mouse cursor file name over the control, for example "mano.cur"
  std::string parent;       // use-name of the sheet (for a tab), tab or group holding it
  std::string format;       // list: its list format, for example "88L(2)*ITQ'Nombre'"
  std::string items;        // drop list: "text|#value|text|#value|..."
  std::string true_value;   // check box: the value it holds when checked
  std::string false_value;  // check box: the value it holds when not checked
  Font font;                // empty name: the window's font
  ControlFlags flags;
  friend bool operator==(const ControlDescription&, const ControlDescription&) = default;
};

// Builds a control description step by step, for example
//   control(ControlKind::kEntry, "?RSO:HORA").picture("@t4").tip("Hora del Accidente")
// (designated initializers would do, but g++ 12 warns on every member left out).
class ControlBuilder {
 public:
  ControlBuilder(ControlKind kind, std::string use_name) {
    d_.kind = kind;
    d_.use_name = std::move(use_name);
  }
  ControlBuilder& text(std::string v) { return set(d_.text, std::move(v)); }
  ControlBuilder& picture(std::string v) { return set(d_.picture, std::move(v)); }
  ControlBuilder& tip(std::string v) { return set(d_.tip, std::move(v)); }
  ControlBuilder& message(std::string v) { return set(d_.message, std::move(v)); }
  ControlBuilder& at(int x, int y, int width, int height) {
    d_.at = Rect{x, y, width, height};
    return *this;
  }
  ControlBuilder& icon(std::string v) { return set(d_.icon, std::move(v)); }
  ControlBuilder& cursor(std::string v) { return set(d_.cursor, std::move(v)); }
  ControlBuilder& parent(std::string v) { return set(d_.parent, std::move(v)); }
  ControlBuilder& format(std::string v) { return set(d_.format, std::move(v)); }
  ControlBuilder& items(std::string v) { return set(d_.items, std::move(v)); }
  ControlBuilder& values(std::string when_checked, std::string when_not) {
    d_.true_value = std::move(when_checked);
    d_.false_value = std::move(when_not);
    return *this;
  }
  ControlBuilder& font(std::string name, int size = 0) {
    d_.font = Font{std::move(name), size};
    return *this;
  }
  ControlBuilder& hidden() { return flag(d_.flags.hidden); }
  ControlBuilder& disabled() { return flag(d_.flags.disabled); }
  ControlBuilder& required() { return flag(d_.flags.required); }
  ControlBuilder& read_only() { return flag(d_.flags.read_only); }
  ControlBuilder& default_button() { return flag(d_.flags.default_button); }
  ControlBuilder& immediate() { return flag(d_.flags.immediate); }
  ControlBuilder& page_loaded() { return flag(d_.flags.page_loaded); }
  ControlBuilder& password() { return flag(d_.flags.password); }

  operator ControlDescription() const { return d_; }  // NOLINT: a builder stands for its result
  const ControlDescription& build() const { return d_; }

 private:
  ControlBuilder& set(std::string& field, std::string value) {
    field = std::move(value);
    return *this;
  }
  ControlBuilder& flag(bool& field) {
    field = true;
    return *this;
  }
  ControlDescription d_;
};

inline ControlBuilder control(ControlKind kind, std::string use_name) {
  return ControlBuilder(kind, std::move(use_name));
}

// One zone of the status bar: its width in dialog units, 0 for "the rest".
struct StatusZone {
  int width = 0;
  friend bool operator==(const StatusZone&, const StatusZone&) = default;
};

// A window as designed. Controls keep their order: a control's number (its
// ControlId) is its position in `controls`, counted from 1.
struct WindowDescription {
  std::string caption;
  int width = 0;   // dialog units
  int height = 0;  // dialog units
  Font font;
  std::string help_id;  // for example "~Incidentes_y/o_Accidentes"
  // The help page's file name, for a window whose help id, shared with other
  // windows, does not name a page of its own; empty: the page its help id
  // names (rt::help_page_name).
  std::string help_page;
  std::string icon;
  bool resizable = true;
  std::vector<StatusZone> status_zones;
  std::vector<ControlDescription> controls;
  friend bool operator==(const WindowDescription&, const WindowDescription&) = default;
};

}  // namespace rt
