#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class Align { kLeft, kRight, kCenter, kDecimal };

// One column of a list, as a list format string describes it, for example
// "88L(2)*ITQ'Nombre del Procedimiento'" or "56R(2)|M~Consecutivo~L@n14@".
struct ListColumn {
  int width = 0;               // dialog units; 0 hides the column
  Align align = Align::kLeft;  // of the cells
  int indent = 0;              // dialog units, the "(n)" after the alignment
  std::string header;          // "~text~" or "'text'"
  Align header_align = Align::kLeft;
  int header_indent = 0;
  std::string picture;        // "@s255", "@n14"...; empty: cells shown as given
  bool right_border = false;  // "|"
  bool resizable = false;     // "M"
  bool colored = false;       // "*": each row gives its own colours
  bool icon = false;          // "I": each row gives an icon number
  bool tree = false;          // "T": drawn as a tree by the row's level
  bool tree_lines = true;     // tree drawn with connecting lines unless "T(L)" says not
  bool tooltip = false;       // "Q": the cell text is also its tooltip
  // Column group this column belongs to (header shown above several columns).
  int group = -1;  // index into ListFormat::groups, -1: none
};

struct ListColumnGroup {
  std::string header;
  int width = 0;  // dialog units; the sum of its columns' widths when not given
  int first_column = 0;
  int column_count = 0;
  Align header_align = Align::kLeft;
  int header_indent = 0;
  bool right_border = false;
  bool resizable = false;
};

// The grammar read by parse() (blanks matter only inside headers):
//
//   format   := item*
//   item     := column | group
//   column   := width align [indent] flag* [header [align [indent]]] [picture]
//   group    := "[" column+ "]" [width] flag* [header [align [indent]]]
//   width    := digits                     dialog units, 0 hides the column
//   align    := "L" | "R" | "C" | "D"      left, right, centre, decimal
//   indent   := "(" digits ")"
//   flag     := "|"                        right border
//             | "M"                        resizable
//             | "*"                        row colours (columns only)
//             | "I"                        row icon (columns only)
//             | "T" ["(L)"]                tree by row level; "(L)": no connecting lines
//             | "Q"                        cell text is its tooltip (columns only)
//   header   := "~" text "~" | "'" text "'"
//   picture  := "@" picture-definition "@"       any form Picture::parse accepts
//
// A header's alignment and indent default to those of its column's cells; a
// group's header is left-aligned unless it says otherwise. A group without a width
// is as wide as its columns together. Groups do not nest.
// Example with groups: "26L(2)|M~Requerimiento~@N10@[40L(2)|M~Fecha~@d06@
// 20L(2)|M~Hora~@t01@]205|M~Recepcion~" (written on one line).
struct ListFormat {
  std::vector<ListColumn> columns;
  std::vector<ListColumnGroup> groups;

  // Nothing, with `error` set (a Spanish text naming the character position),
  // when the text is not a well-formed format.
  static std::optional<ListFormat> parse(std::string_view format, std::string* error = nullptr);
};

// Items of a drop list in the notation "text|#value|text|#value|..." ("|" separates
// items; "#" gives the stored value of the item before it; an item without one
// stores its own text). A "#value" with no item before it, or after an item that
// already has a value, is an item of its own whose text is "#value".
struct DropItem {
  std::string text;
  std::string value;
};
std::vector<DropItem> parse_drop_items(std::string_view notation);

}  // namespace rt
