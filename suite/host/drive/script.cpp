#include "suite/host/drive/script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace host::drive {
namespace {

struct Shape {
  std::string_view name;
  std::size_t least;
  std::size_t most;
};

// How many words each command takes after its name.
constexpr std::array<Shape, 23> kShapes = {{
    {"sql", 1, 1},    {"signin", 1, 1}, {"set", 2, 2},      {"clock", 2, 2}, {"file-content", 2, 2},
    {"start", 1, 1},  {"call", 1, 1},   {"wait", 1, 1},     {"type", 2, 2},  {"accept", 1, 1},
    {"press", 1, 1},  {"select", 2, 2}, {"dblclick", 2, 2}, {"key", 2, 4},   {"header", 2, 2},
    {"scroll", 2, 2}, {"tab", 2, 2},    {"resize", 2, 2},   {"post", 2, 2},  {"answer", 1, 1},
    {"file", 1, 1},   {"close", 0, 0},  {"expect", 2, 5},
}};

bool IsNumber(const Word& word) {
  return !word.quoted && !word.text.empty() &&
         std::all_of(word.text.begin(), word.text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Splits a line into words; nothing with `error` set for an unclosed quote.
std::optional<std::vector<Word>> Split(std::string_view line, std::string& source,
                                       std::string& error) {
  std::vector<Word> words;
  std::size_t i = 0;
  std::size_t end_of_code = line.size();
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      end_of_code = i;
      break;
    } else if (c == '"') {
      Word word{{}, true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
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
      if (!closed) {
        error = "the text that begins in double quotes is not closed";
        return std::nullopt;
      }
      words.push_back(std::move(word));
    } else {
      Word word;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"') {
        word.text += line[i++];
      }
      words.push_back(std::move(word));
    }
  }
  source = std::string{line.substr(0, end_of_code)};
  while (!source.empty() && std::isspace(static_cast<unsigned char>(source.back())) != 0) {
    source.pop_back();
  }
  return words;
}

// The forms of expect, or why the command is not one of them.
std::string CheckExpect(const std::vector<Word>& a) {
  const std::string& what = a[0].text;
  auto takes = [&](std::size_t n) { return a.size() == n + 1; };
  if (what == "window" || what == "no-window" || what == "message" || what == "response" ||
      what == "outbox") {
    if (!takes(1)) {
      return "expect " + what + " takes one value";
    }
    if ((what == "response" || what == "outbox") && !IsNumber(a[1])) {
      return "expect " + what + " takes a number";
    }
    return {};
  }
  if (what == "notify") {
    if (!takes(2) || !IsNumber(a[1]) || (!IsNumber(a[2]) && a[2].text != "*")) {
      return "expect notify takes a code and a parameter (a number or *)";
    }
    return {};
  }
  if (what == "sql" || what == "file") {
    return takes(2) ? std::string{} : "expect " + what + " takes two values";
  }
  if (a.size() < 2) {
    return "expect <control> takes what to check: text, enabled, disabled, hidden, visible, "
           "required, rows, row N, selected or cell ROW COL";
  }
  const std::string& property = a[1].text;
  if (property == "enabled" || property == "disabled" || property == "hidden" ||
      property == "visible" || property == "required") {
    return a.size() == 2 ? std::string{} : "expect <control> " + property + " takes no value";
  }
  if (property == "text" || property == "rows" || property == "selected") {
    return a.size() == 3 ? std::string{} : "expect <control> " + property + " takes one value";
  }
  if (property == "row") {
    return a.size() == 4 && IsNumber(a[2]) ? std::string{}
                                           : "expect <control> row takes a row number and a value";
  }
  if (property == "cell") {
    return a.size() == 5 && IsNumber(a[2]) && IsNumber(a[3])
               ? std::string{}
               : "expect <control> cell takes a row, a column and a value";
  }
  return "expect cannot check \"" + property + "\"";
}

std::string Check(const Command& command) {
  const auto shape = std::find_if(kShapes.begin(), kShapes.end(),
                                  [&](const Shape& s) { return s.name == command.name; });
  if (shape == kShapes.end()) {
    return "unknown command \"" + command.name + "\"";
  }
  const std::size_t n = command.args.size();
  if (n < shape->least || n > shape->most) {
    return command.name + " takes " +
           (shape->least == shape->most
                ? std::to_string(shape->least)
                : std::to_string(shape->least) + " to " + std::to_string(shape->most)) +
           " word(s) after it, not " + std::to_string(n);
  }
  const auto& a = command.args;
  if (command.name == "expect") {
    return CheckExpect(a);
  }
  if ((command.name == "select" || command.name == "dblclick" || command.name == "tab") &&
      !IsNumber(a[1])) {
    return command.name + " takes a number after the control";
  }
  if ((command.name == "header") && !IsNumber(a[1])) {
    return "header takes a column number";
  }
  if (command.name == "resize" && (!IsNumber(a[0]) || !IsNumber(a[1]))) {
    return "resize takes a width and a height";
  }
  if (command.name == "post" && !IsNumber(a[1])) {
    return "post takes a window caption and an event number";
  }
  if (command.name == "key") {
    const std::string& key = a[1].text;
    if (key == "shift+click") {
      if (n != 4 || !IsNumber(a[2]) || !IsNumber(a[3])) {
        return "key <control> shift+click takes a row and a column";
      }
    } else if (key != "alt+f11" && key != "alt+f12" && key != "ctrl+'") {
      return "key takes alt+f11, alt+f12, ctrl+' or shift+click ROW COL";
    } else if (n != 2) {
      return "key <control> " + key + " takes nothing more";
    }
  }
  if (command.name == "scroll") {
    constexpr std::array<std::string_view, 6> kinds = {"down",   "up",  "pagedown",
                                                       "pageup", "top", "bottom"};
    if (std::find(kinds.begin(), kinds.end(), a[1].text) == kinds.end()) {
      return "scroll takes down, up, pagedown, pageup, top or bottom";
    }
  }
  return {};
}

}  // namespace

Script ParseScript(std::string_view text) {
  Script script;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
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
    script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace host::drive
