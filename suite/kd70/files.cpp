/*
 * Holds the one set of file and relation managers the process shares, and finds a table's manager,
 * or those of its related tables, by prefix. Relations come from the dictionary, while the list of
 * managers is expanded from KD70_TABLES; searches by prefix walk that list ignoring case.
 */
#include "suite/kd70/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/runtime/text.h"
#include "suite/kd70/dictionary.h"

namespace kd70 {
namespace {

// Tables a window reads beside a table's related ones, though no delete rule
// ties them: the names and codes a request or a response shows.
const std::map<std::string, std::vector<std::string>>& Lookups() {
  static const std::map<std::string, std::vector<std::string>> lookups = {
      {"RSO", {"EMP", "FUN", "CIA", "TSP"}},
      {"RSOS", {"EMP", "FUN", "MDF", "PPT", "TSP"}},
  };
  return lookups;
}

}  // namespace

namespace detail {

const data::Table& TableOf(std::string_view prefix) {
  const data::Table* table = Dictionary().find_table(prefix);
  if (table == nullptr) {
    // A string_view need not end in a null character, so its length is passed along with it.
    std::fprintf(stderr, "kd70: no table %.*s in the dictionary\n", static_cast<int>(prefix.size()),
                 prefix.data());
    std::abort();
  }
  return *table;
}

std::vector<data::FileManager*> RelatedOf(std::string_view prefix) {
  std::vector<std::string> names;
  for (const data::Relation& relation : Dictionary().relations()) {
    // Relations count in both directions: a parent gets its child, a child its parent. A table
    // related to itself is added once, by this first branch.
    if (rt::upper(relation.parent) == rt::upper(prefix)) {
      names.push_back(relation.child);
    } else if (rt::upper(relation.child) == rt::upper(prefix)) {
      names.push_back(relation.parent);
    }
  }
  if (auto extra = Lookups().find(rt::upper(prefix)); extra != Lookups().end()) {
    names.insert(names.end(), extra->second.begin(), extra->second.end());
  }
  // Names can repeat, as when a lookup table is also a parent; each manager is kept once, at its
  // first place, and a name without a manager is dropped.
  std::vector<data::FileManager*> related;
  for (const std::string& name : names) {
    data::FileManager* file = FindFileManager(name);
    if (file != nullptr && std::find(related.begin(), related.end(), file) == related.end()) {
      related.push_back(file);
    }
  }
  return related;
}

}  // namespace detail

FileManagers& Access() {
  static FileManagers files;
  return files;
}

RelationManagers& Relate() {
  static RelationManagers relations;
  return relations;
}

const std::vector<data::FileManager*>& AllFileManagers() {
// The pointers lead into the static object of Access(), which is built before the list and keeps
// its address; the list does not own them.
#define KD70_LIST_FILE(PREFIX, RECORD) &Access().PREFIX,
  static const std::vector<data::FileManager*> all = {KD70_TABLES(KD70_LIST_FILE)};
#undef KD70_LIST_FILE
  return all;
}

// An unknown prefix gives null here, whereas TableOf ends the program.
data::FileManager* FindFileManager(std::string_view prefix) {
  const std::string wanted = rt::upper(prefix);
  for (data::FileManager* file : AllFileManagers()) {
    if (rt::upper(file->table().prefix()) == wanted) {
      return file;
    }
  }
  return nullptr;
}

void SetErrorsOnAll(data::ErrorReporter* reporter) {
  for (data::FileManager* file : AllFileManagers()) {
    file->SetErrors(reporter);
  }
}

}  // namespace kd70
