/*
 * Reads a new password from standard input and stores its hash in the user's record.
 * ReadNewPassword collects and checks the text, and SetPassword then fetches the user, hashes and
 * updates. The record kd70::USR is shared state: the key goes in before the fetch and the hash
 * before the update, so that order matters.
 */
#include "tools/user_password.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/data/errors.h"
#include "suite/kd70/files.h"
#include "suite/kd70/password.h"

namespace admin {
namespace {

// One line from standard input, not echoed when it is a terminal.
std::string ReadLine(bool terminal, const char* prompt) {
  termios saved{};
  if (terminal) {
    std::fputs(prompt, stderr);
    tcgetattr(STDIN_FILENO, &saved);
    // Only the echo flag changes in the copy; the saved settings are put back after the line is
    // read.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputc('\n', stderr);
  }
  return line;
}

}  // namespace

bool SetPassword(std::string_view user, std::string_view password, std::string& message) {
  data::FileManager& users = kd70::Access().USR;
  users.Clear();
  kd70::USR.USUARIO = user;
  if (users.TryFetch("USR:USRLLAVE") != data::Level::kBenign) {
    message = "no existe el usuario " + std::string{user};
    return false;
  }
  // Hashing comes before the record is touched, so a failure here leaves the stored password as it
  // was.
  const std::optional<std::string> hash = kd70::HashPassword(password);
  if (!hash) {
    message = "no se pudo calcular el resumen de la contraseña";
    return false;
  }
  kd70::USR.CLAVE = *hash;
  if (users.Update() != data::Level::kBenign) {
    message = data::last_error().message + " " + data::last_error().engine_text;
    return false;
  }
  return true;
}

std::optional<std::string> ReadNewPassword(std::string& message) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  std::string first = ReadLine(terminal, "Nueva contraseña: ");
  if (first.empty()) {
    message = "la contraseña no puede quedar vacía";
    return std::nullopt;
  }
  // Piped input is read once, since nobody is there to mistype it.
  if (terminal && ReadLine(terminal, "Repita la contraseña: ") != first) {
    message = "las contraseñas no coinciden";
    return std::nullopt;
  }
  return first;
}

}  // namespace admin
