// The drive tool's language as read from a script: words and texts, and every
// line that is not a command refused before anything runs.
#include <gtest/gtest.h>

#include "suite/host/drive/script.h"

namespace {

using host::drive::ParseScript;
using host::drive::Word;

TEST(DriveScriptTest, ReadsWordsTextsAndComments) {
  // The "type" line holds the hard cases together: escaped quotes, a # inside a text, a real
  // comment after it, and a carriage return before the line feed.
  const auto script = ParseScript(
      "# a comment\n"
      "\n"
      "type ?RSO:DESCRIPCION \"dice \\\"hola\\\" # no es comentario\"   # comentario\r\n"
      "key ?List shift+click 2 3\n"
      "expect ?List cell 1 2 \"\"\n");
  // The streamed message is evaluated only when the assertion fails, so front() is never called on
  // an empty list of errors.
  ASSERT_TRUE(script.errors.empty()) << script.errors.front().message;
  // This check is fatal because the lines below index the commands directly.
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[0].name, "type");
  // The second member of a Word tells whether it was written in quotes. The escapes are resolved
  // in its text, and the # stays because it stands inside the quotes.
  EXPECT_EQ(
      script.commands[0].args,
      (std::vector<Word>{{"?RSO:DESCRIPCION", false}, {"dice \"hola\" # no es comentario", true}}));
  // The source keeps quotes and escapes as typed, but drops the trailing comment, the spaces
  // before it and the carriage return. Failure reports quote commands in this form.
  EXPECT_EQ(script.commands[0].source,
            "type ?RSO:DESCRIPCION \"dice \\\"hola\\\" # no es comentario\"");
  // The words are ?List, shift+click, 2 and 3; row and column are still separate words at this
  // stage.
  EXPECT_EQ(script.commands[1].args.size(), 4u);
  // An empty text in quotes counts as a word, so an expectation can ask for an empty cell.
  EXPECT_EQ(script.commands[2].args.back(), (Word{"", true}));
}

// Nothing is run here: each line is parsed as a script of its own, so the procedures, files and
// controls it names need not exist.
TEST(DriveScriptTest, EveryFormOfTheLanguageIsAccepted) {
  // A form added to the language belongs in this list. In the "wait" line with a trailing comment,
  // #2 picks a window while the later # starts the comment, so both meanings are met on one line.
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
      "init",
      "kill",
      "set GlobalRequest \"2\"",
      "set RSO:REVISOR \"E01\"",
      "file-content ./DOCTOS/a.txt \"uno\" crlf windows-1252",
      "file-content a.txt \"uno\" utf-8-bom",
      "start ZORVA:FRMRSO change RSO:CODACCIDENTE \"1\"",
      "start ZORVA:BRWRSORPTA RSO:REVISOR \"E01\"",
      "call ZORVA:ENVIAREMAIL RSO:CODACCIDENTE \"1\" RSO:DESCRIPCION \"x\"",
      "wait \"Requerimientos\" #2   # the second of them",
      "focus ?loc:find",
      "key ?loc:find enter",
      "key ?List escape",
      "key ?List ctrl+shift+f5",
      "key ?List rightclick 1 1",
      "rightclick ?List 2",
      "menu \"&Cambiar\"",
      "menu cancel",
      "expand ?List1 1",
      "contract ?List1 1",
      "answer stop continue",
      "answer stop end",
      "expect window caption \"Requerimientos\"",
      "expect window size \"300 200\"",
      "expect window at \"0 0 300 200\"",
      "expect window hidden",
      "expect window visible",
      "expect focus ?List",
      "expect status \"a|b\"",
      "expect no-control ?Button9",
      "expect ?List page-rows \"10\"",
      "expect ?List1 level 2 \"2 collapsed\"",
      "expect ?List1 colours 1 \"default default #000000 #FFFF00\"",
      "expect ?loc:exact checked",
      "expect ?loc:exact unchecked",
      "expect ?RSO:IDAPLICATIVO items \"a|b\"",
      "expect ?RSO:IDAPLICATIVO chosen \"a\"",
      "expect ?Sheet1 tab \"1\"",
      "expect ?loc:exact tooltip \"Buscar\"",
      "expect ?loc:exact status \"Exactamente\"",
      "expect ?List1 at \"4 88 224 288\"",
      "expect message caption \"Search results\"",
      "expect message icon question",
      "expect message buttons \"yes|no\"",
      "expect message default yes",
      "expect stop \"No se puede\"",
      "expect menu \"&Insertar|[&Borrar]\"",
      "expect notify 2 * from last",
      "expect notify 1 0 from 3",
      "expect no-notify 200",
      "expect global VLX.PROCESO \"zorva:BrwRSO\"",
      "expect global GlobalResponse thread last \"2\"",
      "expect field RSO:REVISOR \"E01\"",
      "expect threads \"2\"",
      "expect thread 3 \"ZORVA:BRWRSO\"",
      "expect lifecycle \"TAVI1:INIT\"",
      "expect clipboard \"SELECT\"",
      "expect no-file a.txt",
      "expect file a.txt bytes \"41 0d 0a\"",
      "expect file a.txt line-ends crlf",
      "expect file a.txt encoding utf-8",
      "expect outbox 1 subject \"Re. x\"",
  };
  for (const char* line : lines) {
    const auto script = ParseScript(line);
    EXPECT_TRUE(script.errors.empty()) << line << ": " << script.errors.front().message;
    // The count catches a line that is passed over in silence, which would leave no error either.
    EXPECT_EQ(script.commands.size(), 1u) << line;
  }
}

TEST(DriveScriptTest, RefusesLinesOutsideTheLanguage) {
  // Each case pairs a line with a fragment of its error message. Some differ little from accepted
  // lines: a window is picked with #2, so a bare 2 after the caption is refused, and the value
  // after RSO:CODACCIDENTE must be in quotes, so a plain 1 is refused too.
  const std::pair<const char*, const char*> cases[] = {
      {"pulsar ?OK", "unknown command"},
      {"press", "press takes 1 word(s) after it, not 0"},
      {"type ?A \"sin cerrar", "not closed"},
      {"\"texto\" primero", "begins with its name"},
      {"select ?List dos", "takes a number"},
      {"key ?List f25", "key takes a key"},
      {"key ?List ctrl+", "key takes a key"},
      {"key ?List shift+click 1", "takes a row and a column"},
      {"scroll ?List sideways", "scroll takes down"},
      {"expect ?List colour \"a\"", "cannot check"},
      {"expect ?List enabled \"1\"", "takes no value"},
      {"expect ?List row uno \"a\"", "row number"},
      {"expect notify 2 x", "a number or *"},
      {"expect response uno", "takes a number"},
      {"resize ancho 200", "width and a height"},
      {"wait \"Requerimientos\" 2", "may pick one of the windows"},
      {"answer stop maybe", "answer stop takes continue or end"},
      {"answer stop", "answer stop takes continue or end"},
      {"file-content a.txt \"x\" latin1", "file-content takes crlf"},
      {"start ZORVA:FRMRSO modify", "after the procedure come a request"},
      {"start ZORVA:FRMRSO RSO:CODACCIDENTE 1", "after the procedure come a request"},
      {"key ?List click 1", "takes a row and a column"},
      {"key ?List enter 1 2", "takes nothing more"},
      {"rightclick ?List uno", "takes a number"},
      {"expect message icon question now", "expect message takes its text"},
      {"expect message colour \"x\"", "expect message takes its text"},
      {"expect outbox 1 date \"x\"", "expect outbox takes a count"},
      {"expect notify 1 0 to 2", "may name the thread"},
      {"expect file a.txt size \"3\"", "expect file takes a path"},
      {"expect global VLX.PROCESO thread \"x\"", "expect global takes a name"},
      {"expect thread uno \"x\"", "expect thread takes a thread"},
      {"expect no-notify pronto", "takes a number"},
      {"expect ?List1 level \"1\"", "takes a row number and a value"},
      {"expect window size \"1\" \"2\"", "expect window takes a caption"},
  };
  // The line is streamed into each check, because the loop would otherwise not show which case
  // failed.
  for (const auto& [line, says] : cases) {
    const auto script = ParseScript(std::string{"close\n"} + line + "\n");
    // This is fatal because errors[0] is read next. Two errors for one line would fail here as
    // well.
    ASSERT_EQ(script.errors.size(), 1u) << line;
    EXPECT_EQ(script.errors[0].line, 2) << line;
    EXPECT_NE(script.errors[0].message.find(says), std::string::npos)
        << line << ": " << script.errors[0].message;
  }
}

}  // namespace
