// The desktop host's work folder: made, given the templates it lacks, entered.
#include "suite/host/work_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/runtime/current_dir.h"

namespace {

std::string Content(const std::filesystem::path& file) {
  std::ifstream in{file, std::ios::binary};
  // Binary mode keeps the "\r\n" of the templates byte for byte. A file that cannot be opened
  // reads as an empty string, so a missing template fails the comparison instead of throwing.
  return {std::istreambuf_iterator<char>(in), {}};
}

class WorkFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders;
    // remove_all then clears what an interrupted run with the same id left.
    root_ = std::filesystem::temp_directory_path() /
            ("zorva-work-folder-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    data_ = root_ / "share" / "zorva";
    work_ = root_ / "datos" / "zorva";
    // Only the data folder is made here. work_ stays absent, so a test begins as a first start
    // unless it creates the folder itself.
    std::filesystem::create_directories(data_ / "templates");
    std::ofstream{data_ / "templates" / "Zorva_Asignacion.txt"} << "Plantilla\r\n";
    before_ = rt::current_directory();
  }
  void TearDown() override {
    // Leave the work folder before deleting it; otherwise the next SetUp would ask for the current
    // directory from inside a removed one.
    rt::set_current_directory(before_);
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path root_;
  std::filesystem::path data_;
  std::filesystem::path work_;
  std::string before_;
};

TEST_F(WorkFolderTest, AFirstStartMakesTheFolderGivesItTheTemplatesAndEntersIt) {
  std::string error;
  ASSERT_TRUE(host::EnterWorkFolder(work_, data_, error)) << error;
  EXPECT_EQ(Content(work_ / "DOCTOS" / "Zorva_Asignacion.txt"), "Plantilla\r\n");
  EXPECT_EQ(rt::current_directory(), std::filesystem::canonical(work_).string());
}

TEST_F(WorkFolderTest, TheDesksOwnBodyStaysAsItIs) {
  std::filesystem::create_directories(work_ / "DOCTOS");
  // Same name as the template but different text, so a copy over it would show as "Plantilla".
  std::ofstream{work_ / "DOCTOS" / "Zorva_Asignacion.txt"} << "Texto de la mesa\r\n";
  std::string error;
  ASSERT_TRUE(host::EnterWorkFolder(work_, data_, error)) << error;
  EXPECT_EQ(Content(work_ / "DOCTOS" / "Zorva_Asignacion.txt"), "Texto de la mesa\r\n");
}

TEST_F(WorkFolderTest, WithoutTemplatesTheFolderIsStillEntered) {
  std::string error;
  ASSERT_TRUE(host::EnterWorkFolder(work_, root_ / "sin-datos", error)) << error;
  EXPECT_EQ(rt::current_directory(), std::filesystem::canonical(work_).string());
  EXPECT_FALSE(std::filesystem::exists(work_ / "DOCTOS"));
}

TEST_F(WorkFolderTest, AFolderThatCannotBeMadeIsSaid) {
  // A plain file stands where a parent folder is needed, so creating archivo/zorva fails whatever
  // the user's permissions.
  std::ofstream{root_ / "archivo"} << "x";
  std::string error;
  EXPECT_FALSE(host::EnterWorkFolder(root_ / "archivo" / "zorva", data_, error));
  EXPECT_NE(error.find("no se pudo crear la carpeta"), std::string::npos) << error;
  EXPECT_EQ(rt::current_directory(), before_);
}

}  // namespace
