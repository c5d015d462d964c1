// The drive tool's language as read from a script: words and texts, and every
// line that is not a command refused before anything runs.
#include <gtest/gtest.h>

#include "suite/host/drive/script.h"

namespace {

using host::drive::ParseScript;
using host::drive::Word;

TEST(DriveScriptTest, ReadsWordsTextsAndComments) {
  const auto script = ParseScript(
      "# a comment\n"
      "\n"
      "type ?RSO:DESCRIPCION \"dice \\\"hola\\\" # no es comentario\"   # comentario\r\n"
      "key ?List shift+click 2 3\n"
      "expect ?List cell 1 2 \"\"\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors.front().message;
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[0].name, "type");
  EXPECT_EQ(
      script.commands[0].args,
      (std::vector<Word>{{"?RSO:DESCRIPCION", false}, {"dice \"hola\" # no es comentario", true}}));
  EXPECT_EQ(script.commands[0].source,
            "type ?RSO:DESCRIPCION \"dice \\\"hola\\\" # no es comentario\"");
  EXPECT_EQ(script.commands[1].args.size(), 4u);
  EXPECT_EQ(script.commands[2].args.back(), (Word{"", true}));
}

TEST(DriveScriptTest, EveryFormOfTheLanguageIsAccepted) {
  const char* lines[] = {
      "sql \"DELETE FROM RSO\"",
      "signin admin",
      "set VLX.OCULTAARBOL \"1\"",
      "clock 2026-03-14 09:30:00",
      "file-content /tmp/a.txt \"uno|dos\"",
      "start ZORVA:BRWRSO",
      "call ZORVA:ENVIAREMAIL",
      "wait \"Requerimientos\"",
      "type ?loc:find \"soporte\"",
      "accept ?loc:find",
      "press ?Insert",
      "select ?List 2",
      "dblclick ?List 3",
      "key ?List alt+f11",
      "key ?List alt+f12",
      "key ?RSO:HORA ctrl+'",
      "key ?List shift+click 1 2",
      "header ?List 2",
      "scroll ?List pagedown",
      "tab ?Sheet1 2",
      "resize 300 200",
      "post \"Sistema de Soporte\" 99999",
      "answer yes",
      "file \"/tmp/doc.txt\"",
      "file cancel",
      "close",
      "expect ?List text \"x\"",
      "expect ?Insert enabled",
      "expect ?Insert disabled",
      "expect ?Insert hidden",
      "expect ?Insert visible",
      "expect ?RSO:HORA required",
      "expect ?List rows \"3\"",
      "expect ?List row 1 \"a|b\"",
      "expect ?List selected \"1\"",
      "expect ?List cell 1 2 \"b\"",
      "expect window \"Requerimientos\"",
      "expect no-window \"Requerimientos\"",
      "expect message \"¿Desea borrar?\"",
      "expect notify 2 *",
      "expect notify 1 0",
      "expect response 1",
      "expect sql \"SELECT COUNT(*) FROM RSO\" \"4\"",
      "expect file /tmp/a.txt \"uno|dos\"",
      "expect outbox 1",
  };
  for (const char* line : lines) {
    const auto script = ParseScript(line);
    EXPECT_TRUE(script.errors.empty()) << line << ": " << script.errors.front().message;
    EXPECT_EQ(script.commands.size(), 1u) << line;
  }
}

TEST(DriveScriptTest, RefusesLinesOutsideTheLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"pulsar ?OK", "unknown command"},
      {"press", "press takes 1 word(s) after it, not 0"},
      {"type ?A \"sin cerrar", "not closed"},
      {"\"texto\" primero", "begins with its name"},
      {"select ?List dos", "takes a number"},
      {"key ?List f5", "key takes alt+f11"},
      {"key ?List shift+click 1", "takes a row and a column"},
      {"scroll ?List sideways", "scroll takes down"},
      {"expect ?List colour \"a\"", "cannot check"},
      {"expect ?List enabled \"1\"", "takes no value"},
      {"expect ?List row uno \"a\"", "row number"},
      {"expect notify 2 x", "a number or *"},
      {"expect response uno", "takes a number"},
      {"resize ancho 200", "width and a height"},
  };
  for (const auto& [line, says] : cases) {
    const auto script = ParseScript(std::string{"close\n"} + line + "\n");
    ASSERT_EQ(script.errors.size(), 1u) << line;
    EXPECT_EQ(script.errors[0].line, 2) << line;
    EXPECT_NE(script.errors[0].message.find(says), std::string::npos)
        << line << ": " << script.errors[0].message;
  }
}

}  // namespace
