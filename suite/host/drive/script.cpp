/*
 * Turns the text of a script into commands and refuses the lines that do not fit the language,
 * running nothing itself. ParseScript cuts the text into lines, Split cuts a line into words, and
 * Check looks the name up in kShapes before handing the words to the checks of that command. A
 * check returns an empty string for an accepted command, otherwise the message to report. The word
 * count has to be tested first, because later checks index the first words on the strength of it.
 * A refused line does not stop the reading, so one pass gathers the errors of the whole script.
 */
#include "suite/host/drive/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>

#include "suite/host/drive/file_text.h"
#include "suite/host/drive/key_names.h"

namespace host::drive {
namespace {

// The bounds are inclusive and do not count the command's own name: {"wait", 1, 5} accepts one to
// five words after "wait".
struct Shape {
  std::string_view name;
  std::size_t least;
  std::size_t most;
};

// As an upper bound this makes Check word its message "at least N" instead of "N to M".
constexpr std::size_t kAny = 99;

// How many words each command takes after its name.
constexpr std::array<Shape, 32> kShapes = {{
    {"sql", 1, 1},
    {"signin", 1, 1},
    {"set", 2, 2},
    {"clock", 2, 2},
    {"file-content", 2, 4},
    {"init", 0, 0},
    {"kill", 0, 0},
    {"start", 1, kAny},
    {"call", 1, kAny},
    {"wait", 1, 5},
    {"type", 2, 2},
    {"accept", 1, 1},
    {"press", 1, 1},
    {"select", 2, 2},
    {"dblclick", 2, 2},
    {"key", 2, 4},
    {"rightclick", 2, 2},
    {"menu", 1, 1},
    {"expand", 2, 2},
    {"contract", 2, 2},
    {"header", 2, 2},
    {"scroll", 2, 2},
    {"tab", 2, 2},
    {"resize", 2, 2},
    {"post", 2, 2},
    {"answer", 1, 2},
    {"file", 1, 1},
    {"close", 0, 0},
    {"expect", 1, 6},
    {"focus", 1, 1},
    {"watch-assignments", 0, 0},
    {"open-notice", 0, 0},
}};

// Digits alone count, so "-5" and "1.5" are refused, and so is a quoted "12", which is a text. The
// size of the number is not checked here.
bool IsNumber(const Word& word) {
  return !word.quoted && !word.text.empty() &&
         std::all_of(word.text.begin(), word.text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A quoted word never matches, so a text that happens to read like a keyword stays a text. Case
// matters.
bool IsOneOf(const Word& word, std::initializer_list<std::string_view> words) {
  return !word.quoted && std::find(words.begin(), words.end(), word.text) != words.end();
}

// A thread as scripts name it: its number, or "last" for the one started last.
bool IsThread(const Word& word) {
  return IsNumber(word) || (!word.quoted && word.text == "last");
}

// True for the "#2" that picks one of the windows of a caption in
// wait "<caption>" #2; any other "#" outside a text begins a comment.
bool IsPick(std::string_view line, std::size_t at, const std::vector<Word>& words) {
  // Split asks before it stores the new word, so two words so far means the caption has just been
  // read. The digit keeps wait "A" # note a comment, and after #2 there are three words, so a
  // further "#" begins a comment again.
  return words.size() == 2 && words[0].text == "wait" && words[1].quoted && at + 1 < line.size() &&
         std::isdigit(static_cast<unsigned char>(line[at + 1])) != 0;
}

// Splits a line into words; nothing with `error` set for an unclosed quote.
std::optional<std::vector<Word>> Split(std::string_view line, std::string& source,
                                       std::string& error) {
  std::vector<Word> words;
  std::size_t i = 0;
  // Stays at the full length unless a comment is found.
  std::size_t end_of_code = line.size();
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#' && !IsPick(line, i, words)) {
      end_of_code = i;
      break;
    } else if (c == '"') {
      Word word{{}, true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // Just these two pairs are escapes. Any other backslash is kept as written, so \n in a
        // text stays two characters.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word.text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word.text += line[i++];
        }
      }
      // Returning here leaves `source` untouched, as it is filled after the whole line has been
      // split.
      if (!closed) {
        error = "the text that begins in double quotes is not closed";
        return std::nullopt;
      }
      words.push_back(std::move(word));
    } else {
      Word word;
      // A quote ends a bare word too, so a"b" gives two words: a bare a and a quoted b.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"') {
        word.text += line[i++];
      }
      words.push_back(std::move(word));
    }
  }
  source = std::string{line.substr(0, end_of_code)};
  // Drops the blanks before a comment and the carriage return of a CRLF line; leading blanks stay.
  while (!source.empty() && std::isspace(static_cast<unsigned char>(source.back())) != 0) {
    source.pop_back();
  }
  return words;
}

// The forms of expect about a control of the window, or why the command is
// not one of them.
std::string CheckExpectControl(const std::vector<Word>& a) {
  // The control itself is a[0], so the sizes below are one more than the words after it. A lone
  // unknown word after expect also ends up here.
  if (a.size() < 2) {
    return "expect <control> takes what to check: text, enabled, disabled, hidden, visible, "
           "required, checked, unchecked, rows, page-rows, row N, selected, "
           "cell ROW COL, level ROW, colours ROW, items, chosen, tab, tooltip, status or at";
  }
  const std::string& property = a[1].text;
  if (IsOneOf(a[1],
              {"enabled", "disabled", "hidden", "visible", "required", "checked", "unchecked"})) {
    return a.size() == 2 ? std::string{} : "expect <control> " + property + " takes no value";
  }
  if (IsOneOf(a[1], {"text", "rows", "page-rows", "selected", "items", "chosen", "tab", "tooltip",
                     "status", "at"})) {
    return a.size() == 3 ? std::string{} : "expect <control> " + property + " takes one value";
  }
  // For example, expect grid row 3 "X" gives four words: control, property, row number and value.
  if (IsOneOf(a[1], {"row", "level", "colours"})) {
    return a.size() == 4 && IsNumber(a[2])
               ? std::string{}
               : "expect <control> " + property + " takes a row number and a value";
  }
  if (property == "cell") {
    return a.size() == 5 && IsNumber(a[2]) && IsNumber(a[3])
               ? std::string{}
               : "expect <control> cell takes a row, a column and a value";
  }
  return "expect cannot check \"" + property + "\"";
}

// The forms of expect, or why the command is not one of them.
std::string CheckExpect(const std::vector<Word>& a) {
  const std::string& what = a[0].text;
  // Cannot wrap below zero: kShapes demands at least one word after expect, and wait does not come
  // through this function.
  const std::size_t n = a.size() - 1;  // words after what is expected
  auto takes = [&](std::size_t count) { return n == count; };
  // The fixed names are compared before controls are considered, so a control that shares one of
  // them, such as status, is read as the fixed form.
  if (what == "window") {
    // With one word anything is accepted, since a caption may be any text; with two, the first
    // must name the property checked.
    if (takes(1) || (takes(2) && IsOneOf(a[1], {"caption", "size", "at"}))) {
      return {};
    }
    return "expect window takes a caption, or caption|size|at and a value, or hidden|visible";
  }
  if (what == "message") {
    if (takes(1) ||
        (takes(2) && IsOneOf(a[1], {"text", "caption", "buttons", "icon", "default"}))) {
      return {};
    }
    return "expect message takes its text, or text|caption|buttons|icon|default and a value";
  }
  if (what == "no-window" || what == "stop" || what == "menu" || what == "clipboard" ||
      what == "no-file" || what == "threads" || what == "focus" || what == "status" ||
      what == "no-control" || what == "lifecycle" || what == "help") {
    if (!takes(1)) {
      return "expect " + what + " takes one value";
    }
    return {};
  }
  if (what == "notice") {
    return takes(2) ? std::string{} : "expect notice takes the notice's title and its text";
  }
  if (what == "response" || what == "no-notify" || what == "no-notice") {
    if (!takes(1) || !IsNumber(a[1])) {
      return "expect " + what + " takes a number";
    }
    return {};
  }
  if (what == "outbox") {
    if (takes(1) && IsNumber(a[1])) {
      return {};
    }
    if (takes(3) && IsNumber(a[1]) && IsOneOf(a[2], {"to", "cc", "from", "subject", "body"})) {
      return {};
    }
    return "expect outbox takes a count, or a message number, to|cc|from|subject|body and a "
           "value";
  }
  if (what == "notify") {
    // The test of n comes first because it guards the reads of a[1] and a[2].
    const bool pair = n >= 2 && IsNumber(a[1]) && (IsNumber(a[2]) || a[2].text == "*");
    // expect notify 5 * from last has n = 4: the pair in a[1] and a[2], "from" in a[3] and the
    // thread in a[4]. Three words match neither form.
    if (pair && (takes(2) || (takes(4) && a[3].text == "from" && IsThread(a[4])))) {
      return {};
    }
    return "expect notify takes a code and a parameter (a number or *), and may name the "
           "thread it came from (from N or from last)";
  }
  if (what == "sql") {
    return takes(2) ? std::string{} : "expect sql takes two values";
  }
  if (what == "file") {
    if (takes(2) || (takes(3) && IsOneOf(a[2], {"bytes", "line-ends", "encoding"}))) {
      return {};
    }
    return "expect file takes a path and its lines, or a path, bytes|line-ends|encoding and a "
           "value";
  }
  if (what == "global") {
    // In the longer form the thread stands between name and value: a[1] name, a[2] "thread", a[3]
    // the thread, a[4] value.
    if (takes(2) || (takes(4) && a[2].text == "thread" && IsThread(a[3]))) {
      return {};
    }
    return "expect global takes a name and a value, or a name, thread N|last and a value";
  }
  if (what == "field") {
    return takes(2) ? std::string{} : "expect field takes a field and a value";
  }
  if (what == "thread") {
    return takes(2) && IsThread(a[1]) ? std::string{}
                                      : "expect thread takes a thread (N or last) and a value";
  }
  // A first word that is none of the names above is taken for a control, so a misspelt name is
  // reported by the control's check.
  return CheckExpectControl(a);
}

// The words after a procedure's name in start and call: an optional request,
// then fields and their values.
std::string CheckProcedureWords(const std::vector<Word>& a) {
  // Skips the procedure's name in a[0].
  std::size_t i = 1;
  if (i < a.size() && IsOneOf(a[i], {"insert", "change", "delete", "select", "view"})) {
    ++i;
  }
  // Walks in pairs. With P change RSO:REVISOR "E01" the request moves i to 2, the pair fills 2 and
  // 3, and the loop ends at 4. A misspelt request has no colon and is refused as a field. The
  // bound on i + 1 must be tested before a[i + 1] is read.
  for (; i < a.size(); i += 2) {
    if (a[i].quoted || a[i].text.find(':') == std::string::npos || i + 1 >= a.size() ||
        !a[i + 1].quoted) {
      return "after the procedure come a request (insert, change, delete, select or view) "
             "and fields with their values in quotes (RSO:REVISOR \"E01\")";
    }
  }
  return {};
}

// kShapes lets key have two to four words; which count is right depends on the key, so it is
// settled here. A mouse key needs control, key, row and column; any other key just the first two.
std::string CheckKey(const std::vector<Word>& a) {
  const std::optional<rt::KeyCode> key = KeyNamed(a[1].text);
  if (!key) {
    return "key takes a key (enter, escape, tab, insert, delete, f1, alt+f11, ctrl+', "
           "shift+click ROW COL...), not \"" +
           a[1].text + "\"";
  }
  if (IsMouseKey(*key)) {
    if (a.size() != 4 || !IsNumber(a[2]) || !IsNumber(a[3])) {
      return "key <control> " + a[1].text + " takes a row and a column";
    }
  } else if (a.size() != 2) {
    return "key <control> " + a[1].text + " takes nothing more";
  }
  return {};
}

std::string Check(const Command& command) {
  const auto shape = std::find_if(kShapes.begin(), kShapes.end(),
                                  [&](const Shape& s) { return s.name == command.name; });
  if (shape == kShapes.end()) {
    return "unknown command \"" + command.name + "\"";
  }
  const std::size_t n = command.args.size();
  // Everything below relies on this: a command with a least of 2 can read a[0] and a[1] without a
  // further test.
  if (n < shape->least || n > shape->most) {
    return command.name + " takes " +
           (shape->least == shape->most ? std::to_string(shape->least)
            : shape->most == kAny
                ? "at least " + std::to_string(shape->least)
                : std::to_string(shape->least) + " to " + std::to_string(shape->most)) +
           " word(s) after it, not " + std::to_string(n);
  }
  const auto& a = command.args;
  const std::string& name = command.name;
  if (name == "expect") {
    return CheckExpect(a);
  }
  if (name == "start" || name == "call") {
    return CheckProcedureWords(a);
  }
  if ((name == "select" || name == "dblclick" || name == "tab" || name == "rightclick" ||
       name == "expand" || name == "contract") &&
      !IsNumber(a[1])) {
    return name + " takes a number after the control";
  }
  if (name == "header" && !IsNumber(a[1])) {
    return "header takes a column number";
  }
  if (name == "resize" && (!IsNumber(a[0]) || !IsNumber(a[1]))) {
    return "resize takes a width and a height";
  }
  if (name == "post" && !IsNumber(a[1])) {
    return "post takes a window caption and an event number";
  }
  // Must come before the next test, which would take the bare word status for a control.
  if (name == "wait" && !a[0].quoted && a[0].text == "status") {
    // wait status "<zone>|…": the status bar's check, until it holds.
    return n == 2 && a[1].quoted ? std::string{} : "wait status takes the zones' texts";
  }
  // A bare word after wait names a control, a quoted one a window caption. Fewer properties are
  // allowed than in expect, and the shared check then verifies the count and the row numbers.
  if (name == "wait" && !a[0].quoted) {
    // wait <control> <what> …: a check of the control, until it holds.
    if (n < 2 || !IsOneOf(a[1], {"row", "cell", "page-rows", "text", "selected"})) {
      return "wait <control> takes row N, cell ROW COL, page-rows, text or selected and a value";
    }
    return CheckExpectControl(a);
  }
  // The caption is quoted by now. For #2 the part after "#" is "2", which passes as a number.
  if (name == "wait" && n == 2 &&
      (a[1].quoted || a[1].text.size() < 2 || a[1].text[0] != '#' ||
       !IsNumber(Word{a[1].text.substr(1), false}))) {
    return "wait takes a caption and may pick one of the windows of that caption (#1 the "
           "oldest, #2...)";
  }
  // Two words are accepted solely as stop continue or stop end, and stop on its own is refused.
  // Any other single word passes.
  if (name == "answer" && (n == 2 || a[0].text == "stop") &&
      !(n == 2 && a[0].text == "stop" && IsOneOf(a[1], {"continue", "end"}))) {
    return "answer stop takes continue or end";
  }
  if (name == "file-content") {
    // Filled by ChooseFormat and then dropped; here the call serves to tell whether the word is a
    // known format.
    LineFormat format;
    for (std::size_t i = 2; i < n; ++i) {
      if (a[i].quoted || !ChooseFormat(a[i].text, format)) {
        return "file-content takes crlf, lf or cr and utf-8, utf-8-bom or windows-1252 after "
               "the lines";
      }
    }
  }
  if (name == "key") {
    return CheckKey(a);
  }
  if (name == "scroll" && !IsOneOf(a[1], {"down", "up", "pagedown", "pageup", "top", "bottom"})) {
    return "scroll takes down, up, pagedown, pageup, top or bottom";
  }
  return {};
}

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  int number = 0;
  std::size_t start = 0;
  // With <= a text ending in a newline gives one last empty line, which is skipped as blank. For
  // "a\nb" start goes 0, 2, 4, and 4 is past the size of 3.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    // Blank and refused lines count too, so numbers match the script as an editor shows it.
    ++number;
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::string error;
    Command command;
    command.line = number;
    std::optional<std::vector<Word>> words = Split(line, command.source, error);
    if (!words) {
      script.errors.push_back({number, error});
      continue;
    }
    if (words->empty()) {
      continue;
    }
    if (words->front().quoted) {
      script.errors.push_back({number, "a command begins with its name, not a text"});
      continue;
    }
    command.name = words->front().text;
    command.args.assign(words->begin() + 1, words->end());
    if (std::string problem = Check(command); !problem.empty()) {
      script.errors.push_back({number, problem});
      continue;
    }
    // Accepted commands are kept even when other lines failed, so a caller must look at `errors`
    // before running `commands`.
    script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace host::drive
