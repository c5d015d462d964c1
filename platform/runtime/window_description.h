#pragma once

#include <string>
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
  std::string icon;
  bool resizable = true;
  std::vector<StatusZone> status_zones;
  std::vector<ControlDescription> controls;
  friend bool operator==(const WindowDescription&, const WindowDescription&) = default;
};

}  // namespace rt
