// A program of its own that reads and writes one request, line by line, so
// a test can make two programs race on one database:
//   row_writer SETTING   then on standard input, one answer line each:
//   read N      -> "ok DESCRIPTION" or "refused CODE"
//   change TEXT -> "ok" or "refused CODE" (the request's description)
//   delete      -> "ok" or "refused CODE"
#include <iostream>
#include <string>

#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"

namespace {

std::string Answer(data::Level level) {
  if (level == data::Level::kBenign) {
    return "ok";
  }
  return "refused " + std::to_string(static_cast<int>(data::last_error().code));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: row_writer BASE\n";
    return 2;
  }
  sqldb::set_database(argv[1]);
  data::FileManager& requests = kd70::Access().RSO;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string command = line.substr(0, line.find(' '));
    const std::string rest = line.size() > command.size() ? line.substr(command.size() + 1) : "";
    if (command == "read") {
      requests.Clear();
      kd70::RSO.CODACCIDENTE = std::stoi(rest);
      const data::Level level = requests.Fetch("RSO:RSOLLAVE");
      std::cout << Answer(level)
                << (level == data::Level::kBenign ? " " + kd70::RSO.DESCRIPCION.str() : "")
                << std::endl;
    } else if (command == "change") {
      kd70::RSO.DESCRIPCION = rest;
      std::cout << Answer(requests.Update()) << std::endl;
    } else if (command == "delete") {
      std::cout << Answer(requests.Delete()) << std::endl;
    } else {
      std::cout << "?" << std::endl;
    }
  }
  return 0;
}
