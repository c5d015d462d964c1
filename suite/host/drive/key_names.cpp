/*
 * Translates the key names of scripts into runtime key codes. KeyNamed strips the modifiers from
 * the front one by one, gathers their bits, and hands what remains to BaseKey for the key itself;
 * an unknown piece anywhere refuses the whole name. Matching is by exact lower-case text.
 */
#include "suite/host/drive/key_names.h"

#include <array>
#include <utility>

namespace host::drive {
namespace {

std::optional<rt::KeyCode> BaseKey(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, rt::KeyCode>, 19> kNamed = {{
      {"enter", rt::key::kEnter},
      {"escape", rt::key::kEscape},
      {"tab", 0x09},
      {"insert", 0x2D},
      {"delete", 0x2E},
      {"backspace", 0x08},
      {"space", 0x20},
      {"home", 0x24},
      {"end", 0x23},
      {"pageup", 0x21},
      {"pagedown", 0x22},
      {"up", 0x26},
      {"down", 0x28},
      {"left", 0x25},
      {"right", 0x27},
      {"'", 0xDE},
      {"click", rt::key::kMouseLeft},
      {"rightclick", rt::key::kMouseRight},
      {"esc", rt::key::kEscape},
  }};
  for (const auto& [text, code] : kNamed) {
    if (name == text) {
      return code;
    }
  }
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    // Letters follow each other from 0x41, so "c" gives 0x41 + 2 = 0x43.
    return 0x41 + (name[0] - 'a');
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    return 0x30 + (name[0] - '0');
  }
  // A lone "f" was already taken as a letter above. "f12" gives 0x70 + 12 - 1 = 0x7B, while "f0"
  // and "f25" fall through to nothing.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') {
        return std::nullopt;
      }
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24) {
      return 0x70 + number - 1;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<rt::KeyCode> KeyNamed(std::string_view name) {
  rt::KeyCode modifiers = 0;
  while (true) {
    const std::size_t plus = name.find('+');
    // A plus at the very end is left in the name, so "ctrl+" reaches BaseKey whole and is refused
    // there.
    if (plus == std::string_view::npos || plus + 1 == name.size()) {
      break;
    }
    const std::string_view modifier = name.substr(0, plus);
    if (modifier == "ctrl") {
      modifiers |= rt::key::kCtrl;
    } else if (modifier == "alt") {
      modifiers |= rt::key::kAlt;
    } else if (modifier == "shift") {
      modifiers |= rt::key::kShift;
    } else {
      return std::nullopt;
    }
    name.remove_prefix(plus + 1);
  }
  std::optional<rt::KeyCode> base = BaseKey(name);
  if (!base) {
    return std::nullopt;
  }
  return modifiers | *base;
}

bool IsMouseKey(rt::KeyCode key) {
  // Compares the low byte alone, so modifier bits above it do not hide a mouse key.
  const rt::KeyCode base = key & 0xFF;
  return base == rt::key::kMouseLeft || base == rt::key::kMouseRight;
}

}  // namespace host::drive
