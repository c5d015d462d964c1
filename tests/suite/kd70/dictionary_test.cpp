/*
 * Pins the desk's data dictionary to what the rest of the program relies on: key names and their
 * parts, field types and widths, counters, delete rules, and the file manager behind each table.
 * Most checks walk a table of expected values and look each one up by its desk label, such as
 * RSO:CODACCIDENTE. The last test goes from the dictionary to the file managers and their buffers,
 * comparing addresses because both sides must share the same objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/kd70/dictionary.h"
#include "suite/kd70/files.h"

namespace {

struct KeyCase {
  const char* table;
  const char* key;
  // In key order: the test compares by position, so swapping RSOS:CODACCIDENTE and RSOS:CNS would
  // fail.
  std::vector<std::string> components;
  bool unique;
};

// The keys the windows fetch by, spelled as the desk spells them.
TEST(Kd70Dictionary, KeysCarryTheDesksNamesAndComponents) {
  const std::vector<KeyCase> cases = {
      {"RSO", "RSO:RSOLLAVE", {"RSO:CODACCIDENTE"}, true},
      {"RSOS", "RSOS:RSOSLLLAVE", {"RSOS:CODACCIDENTE", "RSOS:CNS"}, true},
      {"RSOA", "RSOA:RSOALLAVE1", {"RSOA:CODACCIDENTE", "RSOA:CNS", "RSOA:ARCHIVO"}, true},
      {"RSOH", "RSOH:RSOHLLAVE1", {"RSOH:CODACCIDENTE", "RSOH:CNSRSOH"}, true},
      {"PRO", "PRO:PROLLAVE", {"PRO:IDTERCERO"}, true},
      {"PROT", "PROT:PROTLLAVE", {"PROT:IDTERCERO", "PROT:IDCONTACTO"}, true},
      {"EMP", "EMP:EMPLLAVE", {"EMP:IDEMPLEADO"}, true},
      {"FUN", "FUN:FUNLLAVE", {"FUN:IDFUNCIONARIO"}, true},
      {"TSP", "TSP:TSPLLAVE", {"TSP:COD_SOPORTE"}, true},
      {"CIA", "CIA:CIALLAVE", {"CIA:IDCIA"}, true},
      {"MDF", "MDF:MDFLLAVE", {"MDF:CODMDF"}, true},
      {"PPT", "PPT:PPTLLAVE", {"PPT:CODPPT"}, true},
      {"VSV", "VSV:VSVLLAVE", {"VSV:NOMBRE"}, true},
      {"SCC",
       "SCC:SCCLLAVE",
       {"SCC:APLICACION", "SCC:PROCEDIMIENTO", "SCC:CONTROL", "SCC:GRUPO"},
       true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    const data::Table* table = kd70::Dictionary().find_table(c.table);
    // A fatal check, since the pointer is used right after; it also ends the test, so later cases
    // are not tried.
    ASSERT_NE(table, nullptr);
    const data::Key* key = table->find_key(c.key);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->unique, c.unique);
    // Compares addresses: the named key must be the very object the table calls primary, not an
    // equal copy.
    EXPECT_EQ(&table->primary(), key) << "the desk's key identifies the row";
    // Must hold before the loop, which indexes key->parts by the expected count.
    ASSERT_EQ(key->parts.size(), c.components.size());
    for (std::size_t i = 0; i < c.components.size(); ++i) {
      // A key part holds a position in the table's field list, not a name. For RSOS:RSOSLLLAVE,
      // parts[1].field must lead to the field that answers to RSOS:CNS.
      EXPECT_TRUE(table->fields()[key->parts[i].field].answers_to(c.components[i]));
    }
  }
}

struct FieldCase {
  const char* label;
  data::FieldType type;
  // Nonzero for the text fields alone; the numbers, dates, clocks and bytes listed here expect 0.
  std::size_t width;
  // Can differ from the label: RSO:FECHA_REQUERIMIENTO_TIME is stored in column
  // FECHA_REQUERIMIENTO, and RSOH:FECHA_DATE in FECHA.
  const char* column;
};

TEST(Kd70Dictionary, FieldsHaveTheTypesAndWidthsTheWindowsRelyOn) {
  using data::FieldType;
  const std::vector<FieldCase> cases = {
      {"RSO:CODACCIDENTE", FieldType::kInteger, 0, "CODACCIDENTE"},
      {"RSO:FECHACCIDENTE", FieldType::kDate, 0, "FECHACCIDENTE"},
      {"RSO:HORA", FieldType::kClock, 0, "HORA"},
      {"RSO:DESCRIPCION", FieldType::kText, 255, "DESCRIPCION"},
      {"RSO:COD_SOPORTE", FieldType::kText, 12, "COD_SOPORTE"},
      {"RSO:CODDOCTO", FieldType::kText, 1999, "CODDOCTO"},
      {"RSO:FECHA_REQUERIMIENTO_TIME", FieldType::kDateTime, 0, "FECHA_REQUERIMIENTO"},
      {"RSO:FECHA_CIERRE_DATE", FieldType::kDateTime, 0, "FECHA_CIERRE"},
      {"RSO:PRIORIDAD", FieldType::kInteger, 0, "PRIORIDAD"},
      {"RSOS:CODDOCTO", FieldType::kText, 8000, "CODDOCTO"},
      {"RSOS:CONCLUSION", FieldType::kText, 1999, "CONCLUSION"},
      {"RSOS:INDDEFINTIVA", FieldType::kText, 1, "INDDEFINTIVA"},
      {"RSOS:FECHA_RTA_TIME", FieldType::kDateTime, 0, "FECHA_RTA"},
      {"RSOS:USUARIO", FieldType::kText, 30, "USUARIO"},
      {"RSOS:PRIVADO", FieldType::kByte, 0, "PRIVADO"},
      {"RSOA:ARCHIVO", FieldType::kText, 255, "ARCHIVO"},
      {"RSOH:FECHA_DATE", FieldType::kDateTime, 0, "FECHA"},
      {"PRO:RAZONSOCIAL", FieldType::kText, 200, "RAZONSOCIAL"},
      {"PROT:NOMBRE", FieldType::kText, 160, "NOMBRE"},
      {"PROT:EMAIL", FieldType::kText, 100, "EMAIL"},
      {"EMP:APELLIDO", FieldType::kText, 160, "APELLIDO"},
      {"FUN:APELLIDOS", FieldType::kText, 160, "APELLIDOS"},
      {"CIA:ESTADOINICIAL", FieldType::kInteger, 0, "ESTADOINICIAL"},
      {"SCC:CONTROL", FieldType::kText, 41, "CONTROL"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The label carries its table's prefix, so one lookup gives both the table and the field's
    // position in it.
    const auto ref = kd70::Dictionary().find_field(c.label);
    ASSERT_TRUE(ref.has_value());
    const data::Field& field = ref->table->fields()[ref->field];
    EXPECT_EQ(field.type(), c.type);
    EXPECT_EQ(field.width(), c.width);
    EXPECT_EQ(field.column(), c.column);
  }
}

TEST(Kd70Dictionary, NumbersOfRequestsAndHistoryComeFromCounters) {
  for (const char* prefix : {"RSO", "RSOH"}) {
    SCOPED_TRACE(prefix);
    const data::Table* table = kd70::Dictionary().find_table(prefix);
    ASSERT_TRUE(table->counter().has_value());
  }
  // The request number must stay the first field of RSO; reordering the fields breaks this check.
  EXPECT_TRUE(kd70::Dictionary().find_table("RSO")->fields()[0].answers_to("RSO:CODACCIDENTE"));
  EXPECT_FALSE(kd70::Dictionary().find_table("RSOS")->counter().has_value())
      << "responses are numbered by the form from the highest present";
}

// With these rules a request that has responses cannot be deleted, while deleting one without them
// takes its attachments and history along. A changed request number is carried into all three
// child tables.
TEST(Kd70Dictionary, RequestRelationsKeepResponsesAndTakeAttachmentsAndHistory) {
  struct RuleCase {
    const char* child;
    data::Rule on_delete;
  };
  const std::vector<RuleCase> cases = {{"RSOS", data::Rule::kRestrict},
                                       {"RSOA", data::Rule::kCascade},
                                       {"RSOH", data::Rule::kCascade}};
  const auto children = kd70::Dictionary().children_of("RSO");
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.child);
    // Matched by child name, so neither the order of the relations nor further children of RSO
    // matter.
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const data::Relation* r) { return r->child == c.child; });
    ASSERT_NE(it, children.end());
    EXPECT_EQ((*it)->on_delete, c.on_delete);
    EXPECT_EQ((*it)->on_update, data::Rule::kCascade);
  }
}

TEST(Kd70Dictionary, EveryTableHasOneFileManagerOnTheThreadsBuffer) {
  const auto& all = kd70::AllFileManagers();
  // Equal counts reveal a manager missing or left over; the loop then ties each table to the
  // manager found under its prefix.
  EXPECT_EQ(all.size(), kd70::Dictionary().tables().size());
  for (const data::Table& table : kd70::Dictionary().tables()) {
    SCOPED_TRACE(table.prefix());
    data::FileManager* file = kd70::FindFileManager(table.prefix());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(&file->table(), &table);
  }
  // Callers fill kd70::RSO field by field and then call Access().RSO.Insert(), which works only if
  // the manager uses that same buffer. A manager with a buffer of its own would store other
  // values.
  EXPECT_EQ(kd70::Access().RSO.buffer(), &kd70::RSO);
  EXPECT_EQ(kd70::Access().RSOS.buffer(), &kd70::RSOS);
  EXPECT_EQ(kd70::Access().CEM.buffer(), &kd70::CEM);
  EXPECT_EQ(&kd70::Relate().RSO.file(), &kd70::Access().RSO);
  EXPECT_EQ(kd70::FindFileManager("rsos"), &kd70::Access().RSOS) << "prefixes ignore case";
  // An unknown prefix gives null, so callers must check the result before using it.
  EXPECT_EQ(kd70::FindFileManager("NOPE"), nullptr);
}

}  // namespace
