#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/window_description.h"

namespace rt {

// A control's number in its window: its position in the description, from 1.
// 0 is the window itself (window events) or "no control".
using ControlId = int;

// A key as the runtime names it: a base key with modifier bits. The base keys
// are the virtual-key numbers of the suite's platform (F11 is 0x7A, the left
// mouse button 0x01); 734 is Ctrl with the key 0xDE.
using KeyCode = int;
namespace key {
inline constexpr KeyCode kShift = 0x100;
inline constexpr KeyCode kCtrl = 0x200;
inline constexpr KeyCode kAlt = 0x400;
inline constexpr KeyCode kMouseLeft = 0x01;
inline constexpr KeyCode kMouseRight = 0x02;
inline constexpr KeyCode kEnter = 0x0D;
inline constexpr KeyCode kEscape = 0x1B;
inline constexpr KeyCode kF1 = 0x70;
inline constexpr KeyCode kF11 = 0x7A;
inline constexpr KeyCode kF12 = 0x7B;
inline constexpr KeyCode kAltF11 = kAlt | kF11;
inline constexpr KeyCode kAltF12 = kAlt | kF12;
inline constexpr KeyCode kFieldHistory = kCtrl | 0xDE;  // 734
inline constexpr KeyCode kShiftMouseLeft = kShift | kMouseLeft;
}  // namespace key

// Colours as 0x00BBGGRR; -1 is the list's default.
struct RowColours {
  std::int32_t normal_fg = -1;
  std::int32_t normal_bg = -1;
  std::int32_t selected_fg = -1;
  std::int32_t selected_bg = -1;
  friend bool operator==(const RowColours&, const RowColours&) = default;
};

// One row of a list, ready to show: one text per column of its format, already
// through the column's picture. Colours and icon matter for columns whose format
// asks for them; the level for tree columns.
struct ListRow {
  std::vector<std::string> cells;
  RowColours colours;
  int icon = 0;   // icon number; 0: none
  int level = 1;  // tree level from 1; negative: shown collapsed (children hidden)
  friend bool operator==(const ListRow&, const ListRow&) = default;
};

// The column a list shows itself sorted by, as its header marks it.
struct SortIndicator {
  int column = 0;  // from 1; 0: no column is marked
  bool descending = false;
  friend bool operator==(const SortIndicator&, const SortIndicator&) = default;
};

enum class ChartStyle { kBars, kLines };

// One series of a chart: a figure for each of the chart's labels.
struct ChartSeries {
  std::string name;
  std::vector<double> values;
  friend bool operator==(const ChartSeries&, const ChartSeries&) = default;
};

// What a chart shows: bars grouped by label, or a line per series along the
// labels.
struct ChartData {
  ChartStyle style = ChartStyle::kBars;
  std::vector<std::string> labels;
  std::vector<ChartSeries> series;
  friend bool operator==(const ChartData&, const ChartData&) = default;
};

// What a control shows now.
struct ControlState {
  std::string text;      // entry/text box contents, or the caption of a button, prompt...
  bool checked = false;  // check box
  int choice = 0;        // drop list: chosen item from 1; 0: none
  int selected_tab = 0;  // sheet: shown tab from 1 (in the order of its tabs); 0: none
  int selected_row = 0;  // list: selected row from 1; 0: none
  bool enabled = true;
  bool hidden = false;
  bool required = false;
  bool read_only = false;
  // Entry: the most characters it takes, its picture's width or its
  // variable's when wider; 0: no limit.
  int max_chars = 0;
  std::string tooltip;
  std::string status_message;
  std::string icon;
  Rect at;
  SortIndicator sort;  // list: the header's sort mark
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

enum class ControlProperty {
  kText,
  kChecked,
  kChoice,
  kSelectedTab,
  kSelectedRow,
  kEnabled,
  kHidden,
  kRequired,
  kReadOnly,
  kMaxChars,
  kTooltip,
  kStatusMessage,
  kIcon,
  kGeometry,
  kSortIndicator,
};

// What the window as a whole shows now.
struct WindowState {
  std::string caption;
  bool hidden = false;
  // True while a window opened later on the same thread is open: the window
  // takes no user input until that one returns.
  bool disabled = false;
  Rect at;                                // position on screen and size, dialog units
  std::vector<std::string> status_texts;  // one per zone of the description
  ControlId focus = 0;
  std::vector<KeyCode> alert_keys;  // keys that raise alert-key events
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

enum class WindowProperty {
  kCaption,
  kHidden,
  kDisabled,
  kGeometry,
  kStatusTexts,
  kFocus,
  kAlertKeys,
};

}  // namespace rt
