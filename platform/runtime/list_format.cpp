/*
 * Turns the text form of a list layout into columns and groups, and the text form of a drop list
 * into items. The layout parser walks one string by recursive descent: each step looks at the
 * character at the shared position, consumes what it recognises and stops at the first character
 * it does not own. A step that fails records a Spanish message with that position and returns
 * false, which its callers pass straight up, so the first error ends the parse. The drop list
 * splitter shares none of this state and accepts any text.
 */
#include "platform/runtime/list_format.h"

#include "platform/runtime/picture.h"

namespace rt {
namespace {

// Widths and indents beyond this are typing mistakes, not layouts.
constexpr int kMaxNumber = 99999;

// Good for one parse: the position is never rewound and the result is moved out. It keeps only a
// view, so the text must outlive the parser.
class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  std::optional<ListFormat> parse() {
    while (!at_end()) {
      if (peek() == '[') {
        if (!group()) {
          return std::nullopt;
        }
      } else if (!column()) {
        return std::nullopt;
      }
    }
    return std::move(format_);
  }

  const std::string& error() const { return error_; }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  // The '\0' at the end matches no digit, alignment, flag or delimiter, so callers can test the
  // next character without checking for the end first.
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  bool is_digit() const { return peek() >= '0' && peek() <= '9'; }

  // Positions count from 1. Returning false lets a caller record the error and give up in one
  // statement.
  bool fail(const std::string& what) {
    error_ = "Formato de lista no válido en el carácter " + std::to_string(pos_ + 1) + ": " + what;
    return false;
  }

  bool number(int& out) {
    if (!is_digit()) {
      return fail("se esperaba un número");
    }
    long value = 0;
    while (is_digit()) {
      value = value * 10 + (peek() - '0');
      // Tested after each digit, so `value` stays below 1000000 however long the run is and cannot
      // overflow. "99999" passes; "100000" fails at its sixth digit.
      if (value > kMaxNumber) {
        return fail("número demasiado grande");
      }
      ++pos_;
    }
    out = static_cast<int>(value);
    return true;
  }

  static std::optional<Align> align_of(char c) {
    switch (c) {
      case 'L':
        return Align::kLeft;
      case 'R':
        return Align::kRight;
      case 'C':
        return Align::kCenter;
      case 'D':
        return Align::kDecimal;
      default:
        return std::nullopt;
    }
  }

  // "(n)" after an alignment; absent means `out` stays as it is.
  bool indent(int& out) {
    if (peek() != '(') {
      return true;
    }
    ++pos_;
    if (!number(out)) {
      return false;
    }
    if (peek() != ')') {
      return fail("falta \")\"");
    }
    ++pos_;
    return true;
  }

  // Expects the position on the opening quote. The text ends at the next same character, with no
  // escape, so a "~" header may contain "'" and "~~" is an empty header.
  bool quoted(std::string& out) {
    const char quote = peek();
    const auto end = text_.find(quote, pos_ + 1);
    if (end == std::string_view::npos) {
      return fail(std::string("encabezado sin cerrar, falta ") + quote);
    }
    out = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
    return true;
  }

  struct Flags {
    bool right_border = false;
    bool resizable = false;
    bool colored = false;
    bool icon = false;
    bool tree = false;
    bool tree_lines = true;
    bool tooltip = false;
  };

  // Accepts flags in any order, repeated or absent, and leaves the first other character to the
  // caller. In a group header "*", "I", "Q" and "T" stop the loop, and group() then refuses them
  // as unexpected.
  bool flags(Flags& f, bool in_group_header) {
    while (!at_end()) {
      const char c = peek();
      if (c == '|') {
        f.right_border = true;
      } else if (c == 'M') {
        f.resizable = true;
      } else if (!in_group_header && c == '*') {
        f.colored = true;
      } else if (!in_group_header && c == 'I') {
        f.icon = true;
      } else if (!in_group_header && c == 'Q') {
        f.tooltip = true;
      } else if (!in_group_header && c == 'T') {
        f.tree = true;
        ++pos_;
        if (peek() == '(') {
          if (text_.substr(pos_, 3) != "(L)") {
            return fail("el árbol solo admite \"T(L)\"");
          }
          f.tree_lines = false;
          pos_ += 3;
        }
        // The position is already past "T" or "T(L)"; the common step below would swallow one
        // character more.
        continue;
      } else {
        return true;
      }
      ++pos_;
    }
    return true;
  }

  // header [align [indent]]; the alignment defaults to the given one.
  bool header(std::string& text, Align& align, int& header_indent) {
    if (peek() != '~' && peek() != '\'') {
      return true;
    }
    if (!quoted(text)) {
      return false;
    }
    if (const auto a = align_of(peek())) {
      align = *a;
      // A header with its own alignment does not inherit the cells' indent: in
      // "56R(2)|M~Consecutivo~L" the cells are indented by 2 and the header by 0.
      header_indent = 0;
      ++pos_;
      return indent(header_indent);
    }
    return true;
  }

  bool column() {
    ListColumn col;
    if (!number(col.width)) {
      return false;
    }
    const auto a = align_of(peek());
    if (!a) {
      return fail("se esperaba la alineación L, R, C o D");
    }
    col.align = *a;
    ++pos_;
    if (!indent(col.indent)) {
      return false;
    }
    Flags f;
    if (!flags(f, false)) {
      return false;
    }
    col.right_border = f.right_border;
    col.resizable = f.resizable;
    col.colored = f.colored;
    col.icon = f.icon;
    col.tree = f.tree;
    col.tree_lines = f.tree_lines;
    col.tooltip = f.tooltip;
    // Must come before header(), which overwrites these only when an alignment follows the header
    // text.
    col.header_align = col.align;
    col.header_indent = col.indent;
    if (!header(col.header, col.header_align, col.header_indent)) {
      return false;
    }
    if (peek() == '@') {
      const auto end = text_.find('@', pos_ + 1);
      if (end == std::string_view::npos) {
        return fail("imagen sin cerrar, falta @");
      }
      // Keeps the first "@" and drops the closing one, the form Picture::parse() takes: "@n14@"
      // gives "@n14".
      const auto definition = text_.substr(pos_, end - pos_);
      if (!Picture::parse(definition)) {
        return fail("imagen desconocida " + std::string(definition));
      }
      col.picture = std::string(definition);
      pos_ = end + 1;
    }
    // A stray "]" outside a group passes here, but parse() then calls column() on it, which fails
    // for want of a number.
    if (!at_end() && !is_digit() && peek() != '[' && peek() != ']') {
      return fail(std::string("carácter inesperado '") + peek() + "'");
    }
    col.group = current_group_;
    format_.columns.push_back(std::move(col));
    return true;
  }

  // Digits followed by an alignment start the next column, not a group width.
  bool column_follows() const {
    // Looks ahead without moving the position. After a group, "205|M" is its width because "|"
    // follows the digits, while "40L(2)" opens the next column because "L" does.
    std::size_t at = pos_;
    while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') {
      ++at;
    }
    return at < text_.size() && align_of(text_[at]).has_value();
  }

  bool group() {
    if (current_group_ >= 0) {
      return fail("los grupos no se anidan");
    }
    ++pos_;
    ListColumnGroup g;
    g.first_column = static_cast<int>(format_.columns.size());
    // The index this group will have once appended below; its columns store it before the group is
    // in the list. It holds because no other group can be added meanwhile.
    current_group_ = static_cast<int>(format_.groups.size());
    while (!at_end() && peek() != ']') {
      if (peek() == '[') {
        return fail("los grupos no se anidan");
      }
      if (!column()) {
        return false;
      }
    }
    if (at_end()) {
      return fail("grupo sin cerrar, falta ]");
    }
    g.column_count = static_cast<int>(format_.columns.size()) - g.first_column;
    if (g.column_count == 0) {
      return fail("grupo sin columnas");
    }
    ++pos_;
    if (is_digit() && !column_follows()) {
      if (!number(g.width)) {
        return false;
      }
    } else {
      for (int i = g.first_column; i < g.first_column + g.column_count; ++i) {
        g.width += format_.columns[static_cast<std::size_t>(i)].width;
      }
    }
    Flags f;
    if (!flags(f, true)) {
      return false;
    }
    g.right_border = f.right_border;
    g.resizable = f.resizable;
    if (!header(g.header, g.header_align, g.header_indent)) {
      return false;
    }
    if (!at_end() && !is_digit() && peek() != '[') {
      return fail(std::string("carácter inesperado '") + peek() + "'");
    }
    // Columns read from here on belong to no group, and another group may open.
    current_group_ = -1;
    format_.groups.push_back(std::move(g));
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int current_group_ = -1;
  ListFormat format_;
  std::string error_;
};

}  // namespace

std::optional<ListFormat> ListFormat::parse(std::string_view format, std::string* error) {
  FormatParser parser(format);
  auto parsed = parser.parse();
  if (!parsed && error != nullptr) {
    *error = parser.error();
  }
  return parsed;
}

std::vector<DropItem> parse_drop_items(std::string_view notation) {
  std::vector<DropItem> items;
  // Without this test the loop would produce one empty item.
  if (notation.empty()) {
    return items;
  }
  // Whether the last item still stores its own text, so a "#value" may follow it.
  bool last_takes_value = false;
  std::size_t start = 0;
  while (true) {
    const auto bar = notation.find('|', start);
    const auto piece = notation.substr(start, bar == std::string_view::npos ? bar : bar - start);
    // "Uno|#1|Dos|#2|#3" gives Uno with value 1, Dos with value 2, and an item "#3" that stores
    // "#3" and could itself take a following "#value".
    if (piece.starts_with('#') && last_takes_value) {
      items.back().value = std::string(piece.substr(1));
      last_takes_value = false;
    } else {
      items.push_back(DropItem{std::string(piece), std::string(piece)});
      last_takes_value = true;
    }
    if (bar == std::string_view::npos) {
      break;
    }
    start = bar + 1;
  }
  return items;
}

}  // namespace rt
