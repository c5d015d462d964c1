/*
 * Checks IniFile through the exact bytes it leaves on disk: how names and values are read, how a
 * change keeps the rest of the text, and which input is refused. The later tests turn to several
 * writers, a writer killed before its rename, and a read that fails; they fork children, which
 * report through their exit status. The last test calls write_file_atomically directly, under a
 * FileLock that it takes itself. The tests start with no settings file, and those that need one
 * write it first.
 */
#include "platform/runtime/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/atomic_file.h"
#include "tests/platform/runtime/scratch_folder.h"

namespace rt {
namespace {

using testing::read_text;
using testing::write_text;

class IniFileTest : public ::testing::Test {
 protected:
  testing::ScratchFolder folder_;
  std::filesystem::path path_ = folder_ / "ZORVA.INI";

  // Sorted because a directory is listed in no fixed order. Hidden names are included, so a
  // temporary left behind shows up in the comparisons.
  std::vector<std::string> files_in_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt) {
  IniFile ini(path_);
  EXPECT_EQ(ini.get("Zorva", "Ancho", "640"), "640");
  EXPECT_FALSE(ini.has_key("Zorva", "Ancho"));
  // Removing what is not there counts as success, and it must not create the file either.
  EXPECT_TRUE(ini.remove_key("Zorva", "Ancho"));
  EXPECT_TRUE(ini.remove_section("Zorva"));
  EXPECT_FALSE(std::filesystem::exists(path_));

  std::string error;
  ASSERT_TRUE(ini.set("Zorva", "Ancho", "800", &error)) << error;
  ASSERT_TRUE(ini.set("Zorva", "Alto", "600", &error)) << error;
  EXPECT_EQ(read_text(path_), "[Zorva]\nAncho=800\nAlto=600\n");
  EXPECT_EQ(ini.get("ZORVA", "ancho"), "800");
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"ZORVA.INI"});
}

TEST_F(IniFileTest, ReadsNamesWithoutCaseOrBlanksAndValuesWithoutQuotes) {
  write_text(path_,
             "huérfana=1\n"
             "; comentario\n"
             "[ Año ]\n"
             "  Ruta = C:\\Docs\\ \n"
             "Nombre=\"  con blancos  \"\n"
             "Letra='x'\n"
             "#Ruta=comentada\n"
             "Vacia=\n"
             "Suelta\n"
             "[año]\n"
             "ruta=segunda\n"
             "Otra=2\n");
  const IniFile ini(path_);
  // The blank after the final backslash is trimmed but the backslash stays: it escapes nothing.
  // Upper and lower case match beyond ASCII too, as Ñ does with ñ.
  EXPECT_EQ(ini.get("AÑO", "RUTA"), "C:\\Docs\\");
  // Quotes are how a value keeps its outer blanks; without them these would be trimmed.
  EXPECT_EQ(ini.get("año", "nombre"), "  con blancos  ");
  EXPECT_EQ(ini.get("Año", "Letra"), "x");
  // A key with nothing after its "=" exists and gives an empty value, so the default is not used.
  // A line without "=", like Suelta, is no key and does give the default.
  EXPECT_EQ(ini.get("Año", "Vacia", "def"), "");
  EXPECT_EQ(ini.get("Año", "Suelta", "def"), "def");
  EXPECT_EQ(ini.get("Año", "Otra", "def"), "def");  // only the first section counts
  // A key above the first header belongs to no section, and the empty name does not reach it.
  EXPECT_EQ(ini.get("", "huérfana", "def"), "def");
  // The two headers differ only in case and blanks, so they are one name, listed as the first one
  // spells it.
  EXPECT_EQ(ini.sections(), std::vector<std::string>{"Año"});
  EXPECT_EQ(ini.keys("AÑO"), (std::vector<std::string>{"Ruta", "Nombre", "Letra", "Vacia"}));
}

TEST_F(IniFileTest, ChangesKeepCommentsOrderAndLineEndings) {
  write_text(path_,
             "; ajustes del escritorio\r\n"
             "[Ventana]\r\n"
             "Ancho=640 ; px\r\n"
             "; alto en puntos\r\n"
             "ALTO=480\r\n"
             "\r\n"
             "[Rutas]\r\n"
             "Doctos=.\\DOCTOS\r\n");
  IniFile ini(path_);
  std::string error;
  // Only the value changes: the key is found whatever its case and keeps the spelling ALTO from
  // the file.
  ASSERT_TRUE(ini.set("ventana", "alto", "600", &error)) << error;
  // A new key goes after the section's last entry and before the blank line that parts it from the
  // next section.
  ASSERT_TRUE(ini.set("VENTANA", "Fuente", "Arial", &error)) << error;
  ASSERT_TRUE(ini.set("Rutas", "Correo", ".\\MAIL", &error)) << error;
  ASSERT_TRUE(ini.set("Nueva", "Clave", "valor", &error)) << error;
  EXPECT_EQ(read_text(path_),
            "; ajustes del escritorio\r\n"
            "[Ventana]\r\n"
            "Ancho=640 ; px\r\n"
            "; alto en puntos\r\n"
            "ALTO=600\r\n"
            "Fuente=Arial\r\n"
            "\r\n"
            "[Rutas]\r\n"
            "Doctos=.\\DOCTOS\r\n"
            "Correo=.\\MAIL\r\n"
            "\r\n"
            "[Nueva]\r\n"
            "Clave=valor\r\n");

  // The whole line goes, with the "; px" at its end, while the comment on a line of its own stays.
  ASSERT_TRUE(ini.remove_key("VENTANA", "ancho", &error)) << error;
  ASSERT_TRUE(ini.remove_section("rutas", &error)) << error;
  EXPECT_EQ(read_text(path_),
            "; ajustes del escritorio\r\n"
            "[Ventana]\r\n"
            "; alto en puntos\r\n"
            "ALTO=600\r\n"
            "Fuente=Arial\r\n"
            "\r\n"
            "[Nueva]\r\n"
            "Clave=valor\r\n");
}

TEST_F(IniFileTest, KeepsAByteOrderMarkAndAMissingLastLineBreak) {
  write_text(path_, "\xEF\xBB\xBF[A]\nx=1");
  IniFile ini(path_);
  // The mark comes before the first header; taken as part of that line, it would hide section A.
  EXPECT_EQ(ini.get("a", "X"), "1");
  ASSERT_TRUE(ini.set("A", "x", "2"));
  // Changing the last line adds no line break that was not there. Adding a key after it, below,
  // has to supply one first, or the two would run together as "x=2y=3".
  EXPECT_EQ(read_text(path_), "\xEF\xBB\xBF[A]\nx=2");
  ASSERT_TRUE(ini.set("A", "y", "3"));
  EXPECT_EQ(read_text(path_), "\xEF\xBB\xBF[A]\nx=2\ny=3\n");
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldBreakTheFile) {
  write_text(path_, "[A]\nx=1\n");
  IniFile ini(path_);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const char* error_part;
  };
  // Each of these would be read back as something else: "]" ends a header early, "=" moves the
  // split between key and value, a leading "[" or ";" makes a header or a comment, and a line
  // break starts a new line. Empty names are refused as well.
  const std::vector<Case> cases = {
      {"A]", "x", "1", "Nombre de sección no válido"},
      {"", "x", "1", "sección"},
      {"A", "", "1", "Nombre de clave no válido"},
      {"A", "a=b", "1", "clave"},
      {"A", "[B", "1", "clave"},
      {"A", ";x", "1", "clave"},
      {"A", "x", "dos\nlíneas", "saltos de línea"},
      {"A\n", "x", "1", "sección"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    std::string error;
    EXPECT_FALSE(ini.set(c.section, c.key, c.value, &error));
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
  // A refused change leaves the file exactly as it was.
  EXPECT_EQ(read_text(path_), "[A]\nx=1\n");
}

TEST_F(IniFileTest, SeesWhatAnotherWriterSaved) {
  IniFile reader(path_);
  // Two objects on one path, so the reader learns of a change only from the file. It has already
  // answered once before each save, and the saved texts are all 8 bytes long, so size alone would
  // not give away that 1 became 2.
  IniFile writer(path_);
  EXPECT_EQ(reader.get("A", "x", "none"), "none");
  ASSERT_TRUE(writer.set("A", "x", "1"));
  EXPECT_EQ(reader.get("A", "x"), "1");
  ASSERT_TRUE(writer.set("A", "x", "2"));
  EXPECT_EQ(reader.get("A", "x"), "2");
  write_text(path_, "[A]\nx=3\n");
  EXPECT_EQ(reader.get("A", "x"), "3");
}

TEST_F(IniFileTest, CrashBetweenWriteAndRenameLeavesTheOldFileWhole) {
  const std::string old_text = "; plantilla\n[Zorva]\nCopiaEmail=S\n";
  write_text(path_, old_text);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The temporary file is complete and flushed; the process dies before renaming.
    IniFile ini(path_, [](const std::filesystem::path&) { ::raise(SIGKILL); });
    // Does not return in the child: the hook kills it once the temporary is written. Were the hook
    // never called, the child would exit normally and the WIFSIGNALED check would fail.
    ini.set("Zorva", "CopiaEmail", "N");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_EQ(read_text(path_), old_text);
  IniFile ini(path_);
  EXPECT_EQ(ini.get("Zorva", "CopiaEmail"), "S");
  // The abandoned temporary is a hidden file that readers never take for the settings.
  EXPECT_EQ(files_in_folder().size(), 2u);
  // The lock died with the process: writing goes on, and the next write takes
  // the dead writer's temporary away.
  ASSERT_TRUE(ini.set("Zorva", "CopiaEmail", "N"));
  EXPECT_EQ(ini.get("Zorva", "CopiaEmail"), "N");
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"ZORVA.INI"});
}

TEST_F(IniFileTest, ProcessesWritingAtOnceLoseNoChange) {
  constexpr int kProcesses = 3;
  constexpr int kKeys = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IniFile ini(path_);
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        // set() stands before "&& ok" so that one failure does not cut short the remaining writes.
        ok = ini.set("Comun", "p" + std::to_string(p) + "k" + std::to_string(k), "v") && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    // Only the parent gets here; a child leaves by _exit inside the loop and so never forks
    // children of its own.
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const IniFile ini(path_);
  // 3 processes by 15 keys make 45 different names, p0k0 to p2k14. A process that saved over
  // another's change would leave fewer.
  EXPECT_EQ(ini.keys("Comun").size(), static_cast<std::size_t>(kProcesses * kKeys));
  EXPECT_EQ(ini.sections(), std::vector<std::string>{"Comun"});
}

TEST_F(IniFileTest, AReadThatFailedNeverWritesTheSettingsAway) {
  write_text(path_, "[A]\nx=1\n");
  // Old enough for the file's stamp to be trusted from the cache.
  std::filesystem::last_write_time(path_,
                                   std::filesystem::last_write_time(path_) - std::chrono::hours(1));
  // The descriptor limit and the used-up descriptors stay in the child, and the test process keeps
  // its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IniFile ini(path_);
    // Every descriptor taken: the file cannot be opened for this one read.
    rlimit few{64, 64};
    ::setrlimit(RLIMIT_NOFILE, &few);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) {
      taken.push_back(fd);
    }
    // The file is there but cannot be opened, so the caller gets the default.
    const std::string seen = ini.get("A", "x", "none");
    for (const int fd : taken) {
      ::close(fd);
    }
    // With descriptors free again, set() has to read the file anew. Building on the empty result
    // of the failed read would save only [B] and lose x=1. The child answers by exit status, as a
    // failed EXPECT in it would not reach the parent.
    const bool saved = ini.set("B", "y", "2");
    ::_exit(seen == "none" && saved ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_text(path_), "[A]\nx=1\n\n[B]\ny=2\n");
}

TEST_F(IniFileTest, MissingFolderIsAnErrorAndWritesNothing) {
  IniFile ini(folder_ / "no-existe" / "ZORVA.INI");
  std::string error;
  EXPECT_FALSE(ini.set("A", "x", "1", &error));
  EXPECT_NE(error.find("No se pudo guardar"), std::string::npos) << error;
  // The missing folder is not created on the way.
  EXPECT_TRUE(files_in_folder().empty());
}

TEST_F(IniFileTest, AtomicWriteKeepsPermissionsAndLeavesNoTemporary) {
  write_text(path_, "old");
  ::chmod(path_.c_str(), 0640);
  std::string error;
  std::filesystem::path seen_temporary;
  auto lock = FileLock::acquire(path_);
  ASSERT_TRUE(lock.has_value());
  ASSERT_TRUE(write_file_atomically(path_, "new", *lock, &error,
                                    [&](const std::filesystem::path& t) {
                                      seen_temporary = t;
                                      EXPECT_EQ(read_text(t), "new");
                                      // A rename replaces a file in one step only within one file
                                      // system, so the temporary is made beside its target.
                                      EXPECT_EQ(t.parent_path(), path_.parent_path());
                                    }))
      << error;
  EXPECT_EQ(read_text(path_), "new");
  EXPECT_FALSE(std::filesystem::exists(seen_temporary));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  // The new content is in a new file, so the old one's permissions have to be carried over to it.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(files_in_folder(), std::vector<std::string>{"ZORVA.INI"});

  // Replacing a folder fails after the temporary is written: it is cleaned up.
  std::filesystem::create_directory(folder_ / "carpeta");
  std::filesystem::create_directory(folder_ / "carpeta" / "dentro");
  auto folder_lock = FileLock::acquire(folder_ / "carpeta");
  ASSERT_TRUE(folder_lock.has_value());
  EXPECT_FALSE(write_file_atomically(folder_ / "carpeta", "x", *folder_lock, &error));
  EXPECT_NE(error.find("No se puede reemplazar"), std::string::npos) << error;
  // ZORVA.INI and carpeta; a third name would be the temporary.
  EXPECT_EQ(files_in_folder().size(), 2u);
}

}  // namespace
}  // namespace rt
