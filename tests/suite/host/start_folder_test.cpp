// What the user named relative to the folder the host was started from still
// names it once the host works in its work folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/runtime/current_dir.h"
#include "suite/host/start_folder.h"
#include "suite/host/work_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(StartFolderTest, RelativePathsKeepNamingTheStartingFolder) {
  const fs::path root =
      fs::temp_directory_path() / ("zorva-start-folder-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "started-here");
  // The current directory belongs to the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  const std::string before = rt::current_directory();
  ASSERT_TRUE(rt::set_current_directory((root / "started-here").string()));

  // Both names must be resolved before EnterWorkFolder changes the directory. The folder "mesa" is
  // not created, so a path is worked out without its having to exist.
  const std::string database = host::DatabaseFromStartFolder("mesa/zorva.db");
  const std::string settings = host::FromStartFolder("zorva.ini");
  std::string error;
  ASSERT_TRUE(host::EnterWorkFolder(root / "work", root / "no-data", error)) << error;
  EXPECT_EQ(fs::path{rt::current_directory()}, root / "work");
  EXPECT_EQ(database, (root / "started-here" / "mesa" / "zorva.db").string());
  EXPECT_EQ(settings, (root / "started-here" / "zorva.ini").string());

  // Going back comes before the deletion, so the process doesn't stand in a folder that is being
  // removed.
  rt::set_current_directory(before);
  fs::remove_all(root);
}

TEST(StartFolderTest, WhatIsNoRelativePathStaysAsItIs) {
  // Joined to the starting folder, a connection string or ":memory:" would turn into a file's
  // path, and the empty text into the folder itself.
  for (const std::string target :
       {"/var/lib/zorva/zorva.db", "host=db.example dbname=zorva", "postgresql://db/zorva",
        ":memory:", "file:zorva.db?mode=ro", ""}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(host::DatabaseFromStartFolder(target), target);
  }
}

}  // namespace
