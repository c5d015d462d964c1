// The module as a host sees it: the built library opened by path, its
// exports found by name in its one table, and its lifecycle run through them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/sql/thread_connection.h"
#include "suite/host/export_table.h"
#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "tests/support/db/engine_test.h"

namespace zorva_test {
namespace {

// INIT and KILL act once per process, so the case runs on one engine only.
TEST(ExportTable, HostOpensTheLibraryAndRunsItsLifecycleByName) {
  std::string reason;
  const auto database = testdb::ScratchDatabase::create(sqldb::Engine::kSqlite, reason);
  ASSERT_NE(database, nullptr) << reason;
  sqldb::set_database(database->setting());
  void* library = dlopen(ZORVA_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto exports =
      reinterpret_cast<zorva_export_table_function>(dlsym(library, ZORVA_EXPORT_TABLE_SYMBOL));
  ASSERT_NE(exports, nullptr) << dlerror();
  const zorva_export_table* table = exports();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->version, ZORVA_EXPORT_TABLE_VERSION);

  std::vector<std::string> names;
  std::map<std::string, const zorva_export*> by_name;
  std::vector<std::string> opened_at;
  for (int i = 0; i < table->count; ++i) {
    const zorva_export& entry = table->entries[i];
    names.emplace_back(entry.name);
    if (entry.kind == ZORVA_EXPORT_PROCEDURE_AT) {
      // Named as the plain procedure it opens at a record.
      opened_at.emplace_back(entry.name);
      continue;
    }
    EXPECT_TRUE(by_name.emplace(entry.name, &entry).second) << "twice: " << entry.name;
    EXPECT_NE(entry.function, nullptr) << entry.name;
    EXPECT_EQ(std::string(entry.name).rfind("ZORVA:", 0), 0u) << entry.name;
  }
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"ZORVA:LOAD", "ZORVA:UNLOAD", "ZORVA:INIT", "ZORVA:KILL"}));
  const std::map<std::string, int> lifecycle = {{"ZORVA:LOAD", ZORVA_EXPORT_LOAD},
                                                {"ZORVA:UNLOAD", ZORVA_EXPORT_UNLOAD},
                                                {"ZORVA:INIT", ZORVA_EXPORT_INIT},
                                                {"ZORVA:KILL", ZORVA_EXPORT_KILL}};
  const std::vector<std::string> variables = {"ZORVA:DocumentPath", "ZORVA:DocumentToOpen",
                                              "ZORVA:MessageFileName", "ZORVA:OpenedFromReviewer"};
  for (const auto& [name, entry] : by_name) {
    const auto kind = lifecycle.find(name);
    const bool variable = std::find(variables.begin(), variables.end(), name) != variables.end();
    EXPECT_EQ(entry->kind, kind != lifecycle.end() ? kind->second
                           : variable              ? ZORVA_EXPORT_VARIABLE
                                                   : ZORVA_EXPORT_PROCEDURE)
        << name;
  }
  EXPECT_EQ(opened_at, (std::vector<std::string>{"ZORVA:BRWRSORPTA"}));
  for (const std::string& name : opened_at) {
    EXPECT_EQ(by_name.at(name)->kind, ZORVA_EXPORT_PROCEDURE) << name;
  }
  // A variable reads like snprintf: the whole length, the text cut to the buffer.
  const auto read =
      reinterpret_cast<zorva_read_function>(by_name.at("ZORVA:OpenedFromReviewer")->function);
  char text[4] = "xyz";
  EXPECT_EQ(read(text, sizeof text), 1u);
  EXPECT_STREQ(text, "0");

  // The module and this program share the suite's libraries: what INIT and
  // KILL do through the table shows here.
  siblings::ForgetLifecycleCalls();
  by_name.at("ZORVA:LOAD")->function();
  reinterpret_cast<zorva_init_function>(by_name.at("ZORVA:INIT")->function)(nullptr, nullptr);
  EXPECT_NE(kd70::FindFileManager("RSO")->Errors(), nullptr) << "the module's own handler";
  EXPECT_EQ(siblings::LifecycleCalls().size(), 9u) << "every module but KD70 records its calls";
  by_name.at("ZORVA:KILL")->function();
  EXPECT_EQ(siblings::LifecycleCalls().size(), 18u);
  EXPECT_EQ(siblings::LifecycleCalls().back(), "BESK:KILL");
  by_name.at("ZORVA:UNLOAD")->function();
  EXPECT_EQ(dlclose(library), 0) << dlerror();
  sqldb::close_thread_connection();
  sqldb::set_database("");
}

}  // namespace
}  // namespace zorva_test
