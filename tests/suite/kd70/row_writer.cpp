// A program of its own that reads and writes one request, line by line, so
// a test can make two programs race on one database:
//   row_writer SETTING   then on standard input, one answer line each:
//   read N      -> "ok DESCRIPTION" or "refused CODE"
//   change TEXT -> "ok" or "refused CODE" (the request's description)
//   delete      -> "ok" or "refused CODE"
//   user CODE   -> "ok" (the staff code its writes carry from now on)
//   insert N REVIEWER     -> "ok" or "refused CODE" (a new request N of today)
//   undone N REVIEWER     -> "ok": the same insert, rolled back
//   burst N COUNT         -> "ok": COUNT changes of request N, one a
//                            transaction, as fast as they go
#include <iostream>
#include <sstream>
#include <string>

#include "platform/data/change_notice.h"
#include "platform/runtime/clock.h"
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
    } else if (command == "user") {
      data::set_writer_user(rest);
      std::cout << "ok" << std::endl;
    } else if (command == "insert" || command == "undone") {
      std::istringstream words(rest);
      int number = 0;
      std::string reviewer;
      words >> number >> reviewer;
      requests.Clear();
      kd70::RSO.CODACCIDENTE = number;
      kd70::RSO.REVISOR = reviewer;
      kd70::RSO.FECHACCIDENTE = rt::today();
      kd70::RSO.DESCRIPCION = "de otro programa";
      sqldb::Connection* connection = sqldb::thread_connection();
      sqldb::Transaction transaction(*connection, sqldb::TxMode::kWrite);
      const data::Level level = requests.Insert();
      if (command == "insert") {
        transaction.commit();
      }
      std::cout << Answer(level) << std::endl;
    } else if (command == "burst") {
      std::istringstream words(rest);
      int number = 0;
      int count = 0;
      words >> number >> count;
      data::Level level = data::Level::kBenign;
      for (int i = 0; i < count && level == data::Level::kBenign; ++i) {
        requests.Clear();
        kd70::RSO.CODACCIDENTE = number;
        level = requests.Fetch("RSO:RSOLLAVE");
        kd70::RSO.DESCRIPCION = "cambio " + std::to_string(i);
        if (level == data::Level::kBenign) {
          level = requests.Update();
        }
      }
      std::cout << Answer(level) << std::endl;
    } else {
      std::cout << "?" << std::endl;
    }
  }
  return 0;
}
