/*
 * Checks how paths written with backslashes are read, and how the process's folder is set and
 * told. The second test moves the whole process, so it puts the first folder back at its end.
 */
#include "platform/runtime/current_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/runtime/native_path.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

TEST(NativePath, ReadsBackslashesAsFolderSeparators) {
  EXPECT_EQ(native_path(".\\DOCTOS\\Zorva_Asignacion.txt"), "./DOCTOS/Zorva_Asignacion.txt");
  EXPECT_EQ(native_path("/ya/nativa"), "/ya/nativa");
  EXPECT_EQ(native_path(""), "");
}

TEST(CurrentDirectory, SetsAndTellsTheProcessFolder) {
  testing::ScratchFolder folder;
  std::filesystem::create_directory(folder / "DOCTOS");
  const std::string before = current_directory();
  ASSERT_FALSE(before.empty());

  std::string error;
  ASSERT_TRUE(set_current_directory(folder.path().string(), &error)) << error;
  // The folder is told with its links resolved, so the scratch path is resolved too before
  // comparing.
  const auto real = std::filesystem::canonical(folder.path()).string();
  EXPECT_EQ(current_directory(), real);
  ASSERT_TRUE(set_current_directory(".\\DOCTOS", &error)) << error;
  EXPECT_EQ(current_directory(), real + "/DOCTOS");
  testing::write_text("aqui.txt", "x");
  EXPECT_TRUE(std::filesystem::exists(folder / "DOCTOS" / "aqui.txt"));

  // The last one names the file just written: it exists but is no folder. A refusal must leave the
  // process where it was.
  for (const char* bad : {"no-existe", "", "..\\DOCTOS\\aqui.txt"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(set_current_directory(bad, &error));
    EXPECT_NE(error.find("No se puede usar la carpeta"), std::string::npos) << error;
    EXPECT_EQ(current_directory(), real + "/DOCTOS");
  }
  ASSERT_TRUE(set_current_directory(before));
}

}  // namespace
}  // namespace rt
