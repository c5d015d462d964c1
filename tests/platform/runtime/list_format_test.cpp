/*
 * Feeds list format strings and drop-list notations to their parsers and compares the columns,
 * groups, errors and items with tables of literals. Formats that should parse go through parsed(),
 * which reports the parser's own error text. Plain columns are then compared by expect_columns(),
 * while trees, groups and malformed input are checked field by field in their tests. The loops set
 * a scoped trace, so a failure names the column or text it came from.
 */
#include "platform/runtime/list_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt {
namespace {

// A format that fails to parse records a failure with the parser's message and comes back as a
// default ListFormat, so the calling test goes on. Callers therefore assert the column count or
// use at() before they rely on a column.
ListFormat parsed(std::string_view text) {
  std::string error;
  auto format = ListFormat::parse(text, &error);
  EXPECT_TRUE(format.has_value()) << error;
  return format.value_or(ListFormat{});
}

// What a test states about one column; fields left at their defaults are not checked
// separately, the whole set of flags is.
struct Expected {
  int width;
  Align align;
  int indent;
  const char* header;
  Align header_align;
  int header_indent;
  const char* picture;
  // Compared with both right_border and resizable, so a column that has just one of the two cannot
  // be stated with this struct.
  bool border_and_resizable;
  // Index into the format's groups counted from 0, or -1 for a column outside any group.
  int group = -1;
};

// The size assertion leaves this helper before a missing column is indexed, but it does not stop
// the calling test. Tree and colour flags must be off, so a column that has them needs its own
// checks.
void expect_columns(const ListFormat& format, const std::vector<Expected>& expected) {
  ASSERT_EQ(format.columns.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Failure output counts columns from 1, while i counts from 0.
    SCOPED_TRACE("column " + std::to_string(i + 1));
    const auto& col = format.columns[i];
    const auto& e = expected[i];
    EXPECT_EQ(col.width, e.width);
    EXPECT_EQ(col.align, e.align);
    EXPECT_EQ(col.indent, e.indent);
    EXPECT_EQ(col.header, e.header);
    EXPECT_EQ(col.header_align, e.header_align);
    EXPECT_EQ(col.header_indent, e.header_indent);
    EXPECT_EQ(col.picture, e.picture);
    EXPECT_EQ(col.right_border, e.border_and_resizable);
    EXPECT_EQ(col.resizable, e.border_and_resizable);
    EXPECT_EQ(col.group, e.group);
    EXPECT_FALSE(col.tree);
    EXPECT_FALSE(col.colored);
  }
}

constexpr Align L = Align::kLeft;
constexpr Align R = Align::kRight;

TEST(ListFormatParse, TreeColumnWithColoursIconAndTooltip) {
  const auto f = parsed("88L(2)*ITQ'Nombre del Procedimiento'");
  ASSERT_EQ(f.columns.size(), 1u);
  const auto& c = f.columns[0];
  EXPECT_EQ(c.width, 88);
  EXPECT_EQ(c.align, L);
  EXPECT_EQ(c.indent, 2);
  EXPECT_TRUE(c.colored);
  EXPECT_TRUE(c.icon);
  EXPECT_TRUE(c.tree);
  EXPECT_TRUE(c.tree_lines);
  EXPECT_TRUE(c.tooltip);
  EXPECT_FALSE(c.right_border);
  EXPECT_EQ(c.header, "Nombre del Procedimiento");
  EXPECT_EQ(c.header_align, L);
  EXPECT_TRUE(c.picture.empty());
  EXPECT_TRUE(f.groups.empty());

  // T(L) keeps the column a tree and turns tree_lines off; the plain T above leaves them on.
  const auto no_lines = parsed("88L(2)T(L)~x~");
  EXPECT_TRUE(no_lines.columns.at(0).tree);
  EXPECT_FALSE(no_lines.columns.at(0).tree_lines);
}

TEST(ListFormatParse, FormatsOfTheDeskVerbatim) {
  expect_columns(parsed("400L(2)|M@s100@"), {{400, L, 2, "", L, 2, "@s100", true}});
  // A header without its own alignment takes the column's: Adjunto in 200L(2) expects left with
  // indent 2. Consecutivo states L without parentheses, so its indent is 0 and not the 2 of its
  // column.
  expect_columns(parsed("56R(2)|M~Consecutivo~L@n14@200L(2)|M~Adjunto~@s255@1020L(2)|M~Nombre "
                        "Original~@s255@"),
                 {{56, R, 2, "Consecutivo", L, 0, "@n14", true},
                  {200, L, 2, "Adjunto", L, 2, "@s255", true},
                  {1020, L, 2, "Nombre Original", L, 2, "@s255", true}});
  // A width of 0 is accepted, and the column keeps its header and picture. Here the headers carry
  // their own indent, L(2), over right-aligned columns with indent 0.
  expect_columns(parsed("0R|M~Accidente~L(2)@n14@48R(2)|M~Fecha~L@d06@100R|M~Apellido~L(2)@s25@"
                        "100R|M~Nombre~L(2)@s25@80R|M~Contacto~L(2)@s20@"),
                 {{0, R, 0, "Accidente", L, 2, "@n14", true},
                  {48, R, 2, "Fecha", L, 0, "@d06", true},
                  {100, R, 0, "Apellido", L, 2, "@s25", true},
                  {100, R, 0, "Nombre", L, 2, "@s25", true},
                  {80, R, 0, "Contacto", L, 2, "@s20", true}});
}

TEST(ListFormatParse, RequestListWithColumnGroups) {
  const auto f = parsed(
      "26L(2)|M~Requerimiento~@N10@24L(2)|M~Prioridad~@n3@25R|M~Estado~L@n3@"
      "[40L(2)|M~Fecha~@d06@20L(2)|M~Hora~@t01@35L(2)|M~Aplicativo~@s20@"
      "37L(2)|M~Recepciona~@s20@18L(2)|M~Tipo de soporte~@s12@80L(2)|M~Documento~@s255@]"
      "205|M~Recepcion~"
      "38L(2)|M~Revisor~@s12@"
      "[45L(2)|M~Cliente~@s20@80L(2)|M~Contacto~@s20@]90|M~Cliente~"
      "1020L(2)|M~Descripción  Suceso~@s255@43L(2)|M~Fecha~@d6.@32L(2)|M~Hora~@t4@"
      "40L(2)|M~Fecha de Cierre~@d06@20L(2)|M~Hora de cierre~@t01@");
  ASSERT_EQ(f.columns.size(), 17u);
  ASSERT_EQ(f.groups.size(), 2u);
  EXPECT_EQ(f.groups[0].header, "Recepcion");
  // The number after the closing bracket wins over the members' widths, which add up to 40 + 20 +
  // 35 + 37 + 18 + 80 = 230.
  EXPECT_EQ(f.groups[0].width, 205);
  // Counted from 0: three columns stand before the bracket, so the group starts at index 3.
  EXPECT_EQ(f.groups[0].first_column, 3);
  EXPECT_EQ(f.groups[0].column_count, 6);
  EXPECT_TRUE(f.groups[0].right_border);
  EXPECT_TRUE(f.groups[0].resizable);
  EXPECT_EQ(f.groups[1].header, "Cliente");
  EXPECT_EQ(f.groups[1].width, 90);
  EXPECT_EQ(f.groups[1].first_column, 10);
  EXPECT_EQ(f.groups[1].column_count, 2);
  // Indexes 3 to 8 lie in the first group and 10 and 11 in the second; index 9, Revisor, stands
  // between the two and belongs to neither.
  const std::vector<int> group_of = {-1, -1, -1, 0, 0, 0, 0, 0, 0, -1, 1, 1, -1, -1, -1, -1, -1};
  for (std::size_t i = 0; i < group_of.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(f.columns[i].group, group_of[i]);
    EXPECT_TRUE(f.columns[i].right_border && f.columns[i].resizable);
  }
  EXPECT_EQ(f.columns[2].align, R);
  EXPECT_EQ(f.columns[2].header_align, L);
  EXPECT_EQ(f.columns[12].header, "Descripción  Suceso");
  EXPECT_EQ(f.columns[13].picture, "@d6.");
  EXPECT_EQ(f.columns[16].picture, "@t01");
}

TEST(ListFormatParse, GroupWithoutWidthSpansItsColumns) {
  // The response list's "Estado" group, followed at once by the next column.
  const auto f = parsed(
      "23R|M~Cns~L@n4@[17L(2)|M~Codigo~@s1@40L(2)|M~Descripcion~@s10@]|M~Estado~"
      "57L(2)|M~Respuesta~@s255@[10L10L]40R(2)|M~Tiempo (Min)~@n10@");
  ASSERT_EQ(f.columns.size(), 7u);
  ASSERT_EQ(f.groups.size(), 2u);
  EXPECT_EQ(f.groups[0].header, "Estado");
  // No number follows the bracket, so the width is the sum of the members, 17 + 40 = 57. The 57L
  // after the group's header is the next column, which has the same width by coincidence.
  EXPECT_EQ(f.groups[0].width, 57);
  EXPECT_EQ(f.groups[0].first_column, 1);
  EXPECT_EQ(f.groups[0].column_count, 2);
  // 10 + 10 = 20. The 40 right behind the bracket goes on with an alignment, so it must be read as
  // the next column's width and not as the group's.
  EXPECT_EQ(f.groups[1].width, 20);
  EXPECT_EQ(f.columns[3].width, 57);
  EXPECT_EQ(f.columns[3].group, -1);
  EXPECT_EQ(f.groups[1].first_column, 4);
  EXPECT_EQ(f.columns[6].width, 40);
  EXPECT_EQ(f.columns[6].align, R);
  EXPECT_EQ(f.columns[6].group, -1);
}

TEST(ListFormatParse, MalformedFormatsGiveAnErrorNamingThePlace) {
  struct Case {
    const char* format;
    const char* error_part;
  };
  // Places count characters from 1: in 88X the X is the third, in 10L] the stray bracket is the
  // fourth. A star is fine on a column but refused after a group's bracket, and a group needs at
  // least one column.
  const std::vector<Case> cases = {
      {"L(2)~x~", "carácter 1: se esperaba un número"},
      {"88X", "carácter 3: se esperaba la alineación"},
      {"88L(2", "falta \")\""},
      {"88L()", "se esperaba un número"},
      {"88L~Nombre", "encabezado sin cerrar"},
      {"88L'Nombre", "encabezado sin cerrar"},
      {"88L@s20", "imagen sin cerrar"},
      {"88L@x9@", "imagen desconocida @x9"},
      {"88L~a~@s20@z", "carácter inesperado 'z'"},
      {"88LT(B)", "T(L)"},
      {"[10L[20L]]", "no se anidan"},
      {"[10L", "grupo sin cerrar"},
      {"[]", "grupo sin columnas"},
      {"10L]", "carácter 4"},
      {"999999L", "demasiado grande"},
      {"[10L]*~g~", "carácter inesperado '*'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::string error;
    EXPECT_FALSE(ListFormat::parse(c.format, &error).has_value());
    // Only a part of the message is searched for, so a row can leave out the place; the lead text
    // is required of each message as well.
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    EXPECT_NE(error.find("Formato de lista no válido"), std::string::npos) << error;
  }
  EXPECT_FALSE(ListFormat::parse("x").has_value());  // no error text asked for
  // An empty format is not an error, it just has no columns.
  EXPECT_TRUE(parsed("").columns.empty());
}

TEST(DropItems, TextsWithAndWithoutStoredValues) {
  struct Case {
    const char* notation;
    std::vector<std::pair<std::string, std::string>> items;
  };
  // An entry starting with # right after a text is that text's stored value, without the #; a text
  // with none stores itself. In "#x|A|#a|#b" the #x has no text before it and the #b follows a
  // value already taken, so both become items with their # kept. A bare # stores an empty value.
  const std::vector<Case> cases = {
      {"NR-Recursos Humanos Soporte|#NR|FC-Financiero Soporte|#FC|NRD-Recursos Humanos "
       "Desarrollo|#NRD|FCD-Financiero Desarrollo|#FCD|WEB -Web|#WEB",
       {{"NR-Recursos Humanos Soporte", "NR"},
        {"FC-Financiero Soporte", "FC"},
        {"NRD-Recursos Humanos Desarrollo", "NRD"},
        {"FCD-Financiero Desarrollo", "FCD"},
        {"WEB -Web", "WEB"}}},
      {"Directa|Modificacion|Propuesta",
       {{"Directa", "Directa"}, {"Modificacion", "Modificacion"}, {"Propuesta", "Propuesta"}}},
      {"1-Definitiva|#1|2-Cliente|#2|3-Korvex|#3|0-Sin Definir|#0",
       {{"1-Definitiva", "1"}, {"2-Cliente", "2"}, {"3-Korvex", "3"}, {"0-Sin Definir", "0"}}},
      {"A|#a|B|C|#c", {{"A", "a"}, {"B", "B"}, {"C", "c"}}},
      {"#x|A|#a|#b", {{"#x", "#x"}, {"A", "a"}, {"#b", "#b"}}},
      {"A|#", {{"A", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notation);
    const auto items = parse_drop_items(c.notation);
    // Must hold before the loop, which uses positions of items to index c.items.
    ASSERT_EQ(items.size(), c.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].text, c.items[i].first);
      EXPECT_EQ(items[i].value, c.items[i].second);
    }
  }
}

}  // namespace
}  // namespace rt
