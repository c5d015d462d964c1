// The procedure tree built for users with different rights over a real
// database, its numbering, colours and the level operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zorva/tree/tree_database.h"
#include "zorva/tree/procedure_tree.h"

namespace zorva_test {
namespace {

// A node as Build leaves it. The size of the level is the depth: 1 for the root, 2 for a folder, 3
// for a procedure. A negative level means the node is collapsed, as the root is at first. Names
// are in capitals, and a folder's begins with a question mark.
struct ExpectedNode {
  int level;
  const char* caption;
  const char* name;
};

// What a user allowed everything sees, in order.
const std::vector<ExpectedNode> kEveryNode = {
    {-1, "Sistema de Soporte", "SISSOPORTE"},
    {2, "Procesos", "?PROCESOS"},
    {3, "Requerimientos", "ZORVA:BRWRSO"},
    {3, "Respuestas por Revisor", "ZORVA:BRWRSORPTA"},
    {3, "Actualizaciones", "FANDO:BRWMTZ"},
    {3, "Modificaciones", "FANDO:BRWMDF"},
    {3, "Ayudas de Aplicaciones", "FANDO:BRWAPL"},
    {2, "Consultas", "?CONSULTAS"},
    {3, "Requerimientos General", "MIRT:SLCRSO"},
    {3, "Requerimientos Clasificados", "BESK:WINCLALC"},
    {3, "Respuestas por Revisor", "ZORVA:SLCRSORPTA"},
    {3, "Aplicaciones", "FANDO:SLCAPL"},
    {3, "Empleados", "PEX:SLCEMP"},
    {3, "Tipos de Soporte", "MIRT:SLCTSP"},
    {3, "Modificaciones", "FANDO:SLCMDF"},
    {3, "Actualizaciones", "FANDO:SLCMTZ"},
    {2, "Informes", "?INFORMES"},
    {3, "Requerimientos Clasificados", "BESK:WINCLALI"},
    {3, "Tablas de Referencia", "BESK:WINTBL"},
    {2, "Registro", "?REGISTRO"},
    {3, "Tipos de Soporte", "MIRT:BRWTSP"},
    {3, "Aplicaciones", "FANDO:BRWAPL"},
    {3, "De Clientes", "TAVI0:BRWPRO"},
    {3, "De Funcionarios", "TAVI1:BRWFUN"},
    {2, "Administración", "?ADMINISTRACION"},
    {3, "Instalación de Archivos", "HURNA:BRWARH"},
    {3, "Variables Generales de Usuario", "HURNA:BRWVSV"},
};

// Pads a position with zeros to three digits, so 5 gives "005" and 27 gives "027". The position
// may have at most three digits, because the unsigned subtraction would wrap around for a longer
// one.
std::string Orden(int position) {
  std::string digits = std::to_string(position);
  return std::string(3 - digits.size(), '0') + digits;
}

// Lists the levels in tree order; index 0 holds position 1, so a position is always one more than
// its index here.
std::vector<int> Levels(const zorva::ProcedureTree& tree) {
  std::vector<int> levels;
  for (const zorva::QprcRecord& record : tree.Records()) {
    levels.push_back(record.LEVEL);
  }
  return levels;
}

std::vector<std::string> Captions(const zorva::ProcedureTree& tree) {
  std::vector<std::string> captions;
  for (const zorva::QprcRecord& record : tree.Records()) {
    captions.push_back(record.TEXTO.str());
  }
  return captions;
}

// Each test grants rights first and then calls Built, since the nodes a tree gets depend on what
// the user may run when Build is called.
class ProcedureTree : public TreeDatabaseTest {
 protected:
  zorva::ProcedureTree Built() {
    zorva::ProcedureTree tree;
    tree.Build();
    return tree;
  }
};

TEST_P(ProcedureTree, AUserAllowedEverythingGetsEveryNodeNumberedInOrder) {
  AllowEverything();
  const zorva::ProcedureTree tree = Built();
  // The root, 5 folders and 21 procedure nodes make 27. ASSERT keeps the loop from reading past
  // the end of the expected table.
  ASSERT_EQ(tree.Count(), 27);
  for (int position = 1; position <= tree.Count(); ++position) {
    SCOPED_TRACE(position);
    const zorva::QprcRecord& record = *tree.Get(position);
    const ExpectedNode& expected = kEveryNode[static_cast<std::size_t>(position - 1)];
    EXPECT_EQ(record.TEXTO.str(), expected.caption);
    EXPECT_EQ(record.LEVEL, expected.level);
    EXPECT_EQ(record.PROCEDIMIENTO.str(), expected.name);
    EXPECT_EQ(record.ORDEN.str(), Orden(position));
    EXPECT_EQ(record.PROCESO.str(), "Zorva");
    EXPECT_EQ(record.MODULO.str(), "SisSoporte");
    EXPECT_EQ(record.ICONO, 0);
    EXPECT_EQ(record.BOTON, 0);
  }
  // Positions run from 1 to Count, and Get answers null on either side of that range.
  EXPECT_EQ(tree.Get(0), nullptr);
  EXPECT_EQ(tree.Get(28), nullptr);
}

TEST_P(ProcedureTree, AUserAllowedNothingSeesTheRootAndTheFiveFolders) {
  const zorva::ProcedureTree tree = Built();
  // Folders stay in the tree even when none of their procedures is allowed, and the numbering runs
  // on without gaps from 001 to 006.
  EXPECT_EQ(Captions(tree), (std::vector<std::string>{"Sistema de Soporte", "Procesos", "Consultas",
                                                      "Informes", "Registro", "Administración"}));
  for (int position = 1; position <= tree.Count(); ++position) {
    EXPECT_EQ(tree.Get(position)->ORDEN.str(), Orden(position));
  }
}

TEST_P(ProcedureTree, CollapsingClosesOnlyNodesWithChildrenAndTwiceChangesNothing) {
  Allow({"Besk:WinClaLI"});
  zorva::ProcedureTree tree = Built();
  // One allowed procedure joins the six fixed nodes. It follows Informes, the fourth node, and so
  // is numbered 005 here, although it is 018 in the full tree.
  ASSERT_EQ(tree.Count(), 7);
  EXPECT_EQ(tree.Get(5)->TEXTO.str(), "Requerimientos Clasificados");
  EXPECT_EQ(tree.Get(5)->ORDEN.str(), "005");
  tree.CollapseAll();
  // Only the root and Informes have children, so only their levels turn negative. A second
  // collapse must leave them negative rather than flip the sign back.
  const std::vector<int> collapsed = {-1, 2, 2, -2, 3, 2, 2};
  EXPECT_EQ(Levels(tree), collapsed) << "root and Informes collapsed, the empty folders not";
  tree.CollapseAll();
  EXPECT_EQ(Levels(tree), collapsed);
  tree.ExpandAll();
  // Expanding also opens the root, which was built collapsed, so its level goes from -1 to 1.
  EXPECT_EQ(Levels(tree), (std::vector<int>{1, 2, 2, 2, 3, 2, 2}));
}

TEST_P(ProcedureTree, ColoursFollowTheLevelAsBuiltNotLaterCollapses) {
  AllowEverything();
  zorva::ProcedureTree tree = Built();
  // This turns the folder at position 2 from level 2 to -2; its colours below must still be those
  // it was built with.
  tree.CollapseAll();
  struct ColourCase {
    int position;
    std::int32_t normal_fg, selected_fg;
  };
  const ColourCase cases[] = {
      {1, -1, 0x000000},        // the root: the list's default, black when selected
      {2, 0xFF00FF, 0xFF00FF},  // a folder, though now collapsed
      {3, 0x000080, 0x000080},  // a procedure
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.position);
    const zorva::QprcRecord& record = *tree.Get(c.position);
    EXPECT_EQ(record.NORMALFG, c.normal_fg);
    EXPECT_EQ(record.SELECTEDFG, c.selected_fg);
    EXPECT_EQ(record.NORMALBG, -1);
    EXPECT_EQ(record.SELECTEDBG, 0x00FFFF);
  }
}

TEST_P(ProcedureTree, OpeningTheWayToANodeOpensOnlyItsAncestors) {
  AllowEverything();
  zorva::ProcedureTree tree = Built();
  tree.CollapseAll();
  // The ancestors of position 14 are Consultas at position 8 and the root at position 1. In the
  // list of levels they are indexes 7 and 0, while indexes 1 and 19 are folders off that path.
  tree.ExpandTo(14);  // "Tipos de Soporte" under "Consultas"
  const std::vector<int> levels = Levels(tree);
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels[7], 2) << "Consultas";
  EXPECT_EQ(levels[1], -2) << "Procesos stays closed";
  EXPECT_EQ(levels[19], -2) << "Registro stays closed";
}

// One search: the position to start from, which is itself examined, the text, the way of matching
// and the position expected, with 0 for no match.
struct SearchCase {
  int from;
  const char* find;
  zorva::SearchMode mode;
  int found;
};

TEST_P(ProcedureTree, SearchMatchesCaptionsIgnoringCase) {
  AllowEverything();
  const zorva::ProcedureTree tree = Built();
  // From 2, "soporte" passes the root and stops at 14, while from 1 it finds the root itself.
  // Trailing spaces do not count, and a search from 22 does not wrap round to 14 or 21. For
  // "aplicaciones", kContains stops at 7, "Ayudas de Aplicaciones", but kExact needs the whole
  // caption and goes on to 12. Accented capitals match too.
  const SearchCase cases[] = {
      {2, "soporte", zorva::SearchMode::kContains, 14},
      {15, "Tipos de Soporte  ", zorva::SearchMode::kContains, 21},
      {22, "Tipos de Soporte", zorva::SearchMode::kContains, 0},
      {1, "soporte", zorva::SearchMode::kContains, 1},
      {2, "aplicaciones", zorva::SearchMode::kExact, 12},
      {2, "aplicaciones", zorva::SearchMode::kContains, 7},
      {2, "ADMINISTRACIÓN", zorva::SearchMode::kExact, 25},
      {2, "soporte", zorva::SearchMode::kExact, 0},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.find) + " from " + std::to_string(c.from));
    EXPECT_EQ(tree.Search(c.from, c.find, c.mode), c.found);
  }
  // Procedure names are also compared without regard to case or trailing spaces. Fando:BrwAPL
  // stands at both 7 and 22, and the lower position is returned; an unknown name gives 0.
  EXPECT_EQ(tree.FindProcedure("zorva:BrwRSO   "), 3);
  EXPECT_EQ(tree.FindProcedure("Fando:BrwAPL"), 7) << "the first of the two";
  EXPECT_EQ(tree.FindProcedure("zorva:Nada"), 0);
}

ZORVA_ON_BOTH_ENGINES(ProcedureTree);

}  // namespace
}  // namespace zorva_test
