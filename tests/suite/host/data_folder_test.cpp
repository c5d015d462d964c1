// The host works in the user's data folder whatever folder it was started
// from, and what was named relative to the starting folder still names it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/current_dir.h"
#include "suite/host/data_folder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own starting folder and data home below the system's temporary folder. The
// current directory and XDG_DATA_HOME belong to the whole process, so SetUp remembers both and
// TearDown puts them back.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zorva-data-folder-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "started-here");
    start_folder_ = rt::current_directory();
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
      // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
      old_data_home_ = old;
    }
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ASSERT_TRUE(rt::set_current_directory((root_ / "started-here").string()));
  }
  void TearDown() override {
    // Leaves the scratch folder before it is removed further down.
    rt::set_current_directory(start_folder_);
    if (old_data_home_) {
      setenv("XDG_DATA_HOME", old_data_home_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(root_);
  }

  fs::path root_;
  std::string start_folder_;
  // Empty when the variable was not set at all, in which case TearDown unsets it again instead of
  // setting it to an empty value.
  std::optional<std::string> old_data_home_;
};

TEST_F(DataFolderTest, TheDataFolderIsMadeAndEnteredWhereverTheProgramStarted) {
  // Both names are resolved before EnterDataFolder, since that call changes the current directory
  // they are relative to. The files need not exist: mesa/zorva.db simply becomes
  // started-here/mesa/zorva.db below root_.
  const std::string database = host::DatabaseFromStartFolder("mesa/zorva.db");
  const std::string settings = host::FromStartFolder("zorva.ini");
  std::string error;
  ASSERT_TRUE(host::EnterDataFolder(error)) << error;
  EXPECT_EQ(fs::path{rt::current_directory()}, root_ / "data" / "zorva");
  // The module's settings file lands there, not where the program started.
  std::ofstream{"ZORVA.INI"} << "[Zorva]\n";
  EXPECT_TRUE(fs::exists(root_ / "data" / "zorva" / "ZORVA.INI"));
  EXPECT_FALSE(fs::exists(root_ / "started-here" / "ZORVA.INI"));

  EXPECT_EQ(database, (root_ / "started-here" / "mesa" / "zorva.db").string());
  EXPECT_EQ(settings, (root_ / "started-here" / "zorva.ini").string());
  // Entered again (a second start): nothing to make.
  EXPECT_TRUE(host::EnterDataFolder(error)) << error;
}

TEST_F(DataFolderTest, WhatIsNoPathStaysAsItIs) {
  // An absolute path already stands on its own. With a folder put in front, a connection string, a
  // URL or :memory: would turn into the name of a file.
  for (const std::string target : {"/var/lib/zorva/zorva.db", "host=db.example dbname=zorva",
                                   "postgresql://db/zorva", ":memory:", ""}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(host::DatabaseFromStartFolder(target), target);
  }
}

TEST_F(DataFolderTest, AFileWhereTheFolderShouldBeIsRefusedInWords) {
  fs::create_directories(root_ / "data");
  // A regular file takes the very path the data folder needs, so the folder cannot be made, and
  // the message has to give both the path and the reason.
  std::ofstream{root_ / "data" / "zorva"} << "no soy una carpeta";
  std::string error;
  EXPECT_FALSE(host::EnterDataFolder(error));
  EXPECT_NE(
      error.find("No se puede crear la carpeta de datos " + (root_ / "data" / "zorva").string()),
      std::string::npos)
      << error;
  EXPECT_NE(error.find("en su lugar hay un archivo"), std::string::npos) << error;
  EXPECT_EQ(fs::path{rt::current_directory()}, root_ / "started-here") << "it stays where it was";
}

}  // namespace
