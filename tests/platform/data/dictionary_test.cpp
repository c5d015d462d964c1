/*
 * Checks the dictionary on its own, through plain TEST cases with no engine fixture. Labels are
 * resolved to fields, fields read and write members of an ordinary record through a pointer, and
 * definitions that break a rule are refused with an error text. The first two tests and the last
 * take their tables from desk::dictionary(), while the refusals are tried on small definitions and
 * an empty dictionary built on the spot.
 */
#include <gtest/gtest.h>

#include "platform/data/dictionary.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::FieldType;
using data::Value;

// Text fields report the character width of their member, 20 for rt::Text<20>, and the other types
// report 0. The two FECHA_REQUERIMIENTO members are both kDateTime and share one column, named
// without the _DATE or _TIME ending. The label in lower case must resolve like the others.
TEST(Fields, TypesWidthsAndColumnsComeFromTheMembers) {
  const data::Table& rso = *desk::dictionary().find_table("RSO");
  struct Case {
    const char* label;
    FieldType type;
    std::size_t width;
    const char* column;
  } cases[] = {
      {"RSO:CODACCIDENTE", FieldType::kInteger, 0, "CODACCIDENTE"},
      {"RSO:FECHACCIDENTE", FieldType::kDate, 0, "FECHACCIDENTE"},
      {"RSO:HORA", FieldType::kClock, 0, "HORA"},
      {"RSO:REVISOR", FieldType::kText, 20, "REVISOR"},
      {"rso:descripcion", FieldType::kText, 255, "DESCRIPCION"},
      {"RSO:FECHA_REQUERIMIENTO_DATE", FieldType::kDateTime, 0, "FECHA_REQUERIMIENTO"},
      {"RSO:FECHA_REQUERIMIENTO_TIME", FieldType::kDateTime, 0, "FECHA_REQUERIMIENTO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto index = rso.find_field(c.label);
    // Must be an ASSERT, because the index is dereferenced on the next step.
    ASSERT_TRUE(index);
    const data::Field& field = rso.fields()[*index];
    EXPECT_EQ(field.type(), c.type);
    EXPECT_EQ(field.width(), c.width);
    EXPECT_EQ(field.column(), c.column);
  }
  EXPECT_FALSE(rso.find_field("RSO:NOSUCH"));
  // CNS is a field of RSOS; a table answers only for labels of its own.
  EXPECT_FALSE(rso.find_field("RSOS:CNS"));
}

TEST(Fields, SetAndGetThroughTheFieldTable) {
  const data::Table& rsos = *desk::dictionary().find_table("RSOS");
  desk::ResponseRecord r;
  const auto& f = rsos.fields();
  // Dereferences the lookup unchecked, so the label passed must exist in RSOS.
  const auto field = [&](const char* label) -> const data::Field& {
    return f[*rsos.find_field(label)];
  };
  // Texts are cut to their width in characters, never in bytes.
  EXPECT_TRUE(field("RSOS:IDFUNCIONARIO").set(&r, std::string(25, 'n')));
  EXPECT_EQ(r.IDFUNCIONARIO.str().size(), 20u);
  // The text has 23 characters: four words of 5 and three blanks. Twenty of them are three words
  // with their blanks (18) plus "ña", which take 27 bytes in UTF-8, so a cut at 20 bytes would
  // give a shorter text.
  EXPECT_TRUE(field("RSOS:IDFUNCIONARIO").set(&r, std::string("ñandú ñandú ñandú ñandú")));
  EXPECT_EQ(r.IDFUNCIONARIO.str(), "ñandú ñandú ñandú ña");
  // Trailing blanks are not kept.
  EXPECT_TRUE(field("RSOS:INDDEFINTIVA").set(&r, std::string("1   ")));
  EXPECT_EQ(field("RSOS:INDDEFINTIVA").get(&r), Value{std::string("1")});
  // A byte above 255 or a text for a number is refused and changes nothing.
  EXPECT_TRUE(field("RSOS:PRIVADO").set(&r, int64_t{1}));
  // PRIVADO is a uint8_t, where 256 would wrap to 0. The value 1 set just before makes such a
  // change visible.
  EXPECT_FALSE(field("RSOS:PRIVADO").set(&r, int64_t{256}));
  EXPECT_FALSE(field("RSOS:CNS").set(&r, std::string("3")));
  EXPECT_EQ(r.PRIVADO, 1);
  // A pair is one value; without a date it is no value.
  const data::DateTime when{rt::Date::from_ymd(2026, 3, 4).value(),
                            rt::ClockTime::from_hms(9, 30, 0).value()};
  // Setting through the label of the time alone writes the date member as well.
  EXPECT_TRUE(field("RSOS:FECHA_RTA_TIME").set(&r, when));
  EXPECT_EQ(r.FECHA_RTA_DATE, when.date);
  EXPECT_EQ(r.FECHA_RTA_TIME, when.time);
  field("RSOS:FECHA_RTA_DATE").clear(&r);
  EXPECT_TRUE(data::is_null(field("RSOS:FECHA_RTA_DATE").get(&r)));
}

TEST(Tables, FaultyDefinitionsAreRefusedWithAReason) {
  using desk::RequestRecord;
  // A valid definition that each case below spoils in exactly one way. It is also made unspoiled
  // at the end, which shows that each refusal comes from the one change and not from the base.
  const auto definition = [] {
    return data::TableDefinition{"T",
                                 "T",
                                 {data::field<&RequestRecord::CODACCIDENTE>("T:CODACCIDENTE"),
                                  data::field<&RequestRecord::REVISOR>("T:REVISOR")},
                                 {{"T:K", {"T:CODACCIDENTE"}, true}},
                                 "",
                                 {}};
  };
  struct Case {
    const char* what;
    data::TableDefinition definition;
  } cases[] = {
      {"no unique key",
       [&] {
         auto s = definition();
         s.keys[0].unique = false;
         return s;
       }()},
      {"unknown key component",
       [&] {
         auto s = definition();
         s.keys[0].components = {"T:NOSUCH"};
         return s;
       }()},
      {"counter on a text",
       [&] {
         auto s = definition();
         s.counter = "T:REVISOR";
         return s;
       }()},
      {"repeated column",
       [&] {
         auto s = definition();
         // PRIORIDAD is given the column REVISOR, which T:REVISOR already takes.
         s.fields.push_back(data::field<&RequestRecord::PRIORIDAD>("T:X", "REVISOR"));
         return s;
       }()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The definition is moved into make, so a case can be tried only once and the loop needs a
    // non-const reference.
    EXPECT_FALSE(data::Table::make(std::move(c.definition), error));
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  auto table = data::Table::make(definition(), error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->primary().name, "T:K");
}

TEST(Dictionaries, FindFieldsByLabelAndRefuseUnknownRelations) {
  const auto& d = desk::dictionary();
  const auto ref = d.find_field("RSOS:CNS");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->table->name(), "RSOS");
  EXPECT_FALSE(d.find_field("XYZ:CNS"));
  EXPECT_FALSE(d.find_field("CNS"));
  // The two children are the responses and the attachments.
  EXPECT_EQ(d.children_of("RSO").size(), 2u);

  // No table has been added here, so the relation names tables this dictionary does not know.
  data::Dictionary other(1);
  std::string error;
  EXPECT_FALSE(
      other.add(data::Relation{"RSO", "RSOS", {{"RSOS:CODACCIDENTE", "RSO:CODACCIDENTE"}}}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
