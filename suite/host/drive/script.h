#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::drive {

// One word of a command line: a bare word, or a text written in double quotes
// (inside which \" is a quote and \\ a backslash).
struct Word {
  std::string text;
  bool quoted = false;
  friend bool operator==(const Word&, const Word&) = default;
};

struct Command {
  int line = 0;        // from 1
  std::string source;  // the line as written, without its comment
  std::string name;    // "type", "expect"...
  std::vector<Word> args;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<Command> commands;
  std::vector<ScriptError> errors;  // every line that is not a command of the language
};

// Reads a script: one command a line, "#" starts a comment outside quotes,
// blank lines are skipped. Every command is checked against the language
// (its name, how many words it takes, the forms of expect) before anything
// runs, so a typing mistake never leaves a session half done.
Script ParseScript(std::string_view text);

}  // namespace host::drive
