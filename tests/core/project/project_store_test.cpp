/*
 * Checks project names, project creation, project listing and preselection, each test on its own
 * temporary folder so none share state. The name tests pass plain strings to
 * Is_Portable_Project_Name and Project_Name_Fault. Creation tests check the order in which
 * Create_Project refuses names, and that a folder failure names both the path and the system's
 * reason. The listing and preselection tests check ordering and matching that ignore case.
 */
#include "core/project/project_store.h"

#include <gtest/gtest.h>

#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

using test::TempDir;
using test::write_file;

// Device names are refused whatever their case and even with an extension ("con.txt",
// "AUX.backup.xml"), while longer words that begin with them ("CONSOLE", "COM10") pass. A leading
// dot is refused, but an inner dot ("a.b") is fine.
TEST(ProjectName, PortableNames) {
  const struct {
    const char* name;
    bool portable;
  } cases[] = {
      {"Plant1", true},
      {"Linea 3 - Nord", true},
      {"Impianto_\xC3\xA8", true},
      {".hidden", false},
      {"a.b", true},
      {"CONSOLE", true},
      {"COM10", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a\\b", false},
      {"../Plant1", false},
      {"C:", false},
      {"a<b", false},
      {"a>b", false},
      {"a\"b", false},
      {"a|b", false},
      {"a?b", false},
      {"a*b", false},
      {"tab\there", false},
      {"Plant1.", false},
      {"Plant1 ", false},
      {"CON", false},
      {"con.txt", false},
      {"Nul", false},
      {"COM1", false},
      {"lpt9", false},
      {"AUX.backup.xml", false},
  };
  for (const auto& c : cases) {
    // The name is printed in quotes so that a trailing blank or a tab shows in the failure output.
    EXPECT_EQ(Is_Portable_Project_Name(c.name), c.portable) << '"' << c.name << '"';
  }
}

// A refused name says which rule it breaks, and names the character or the
// device, in the language of the screens.
TEST(ProjectName, EachFaultSaysItsRule) {
  // The values are what the message fills in: a printable character in quotes, a control character
  // as its U+ code, and a device name as the user wrote it ("con" from "con.txt"). The cases also
  // fix the order of checks: only the first bad character is named, and a control character is
  // reported before a trailing dot.
  const struct {
    const char* name;
    int message;
    std::vector<std::string> values;
  } cases[] = {
      {".hidden", Msg_Name_Leading_Dot, {}},
      {"..", Msg_Name_Leading_Dot, {}},
      {"a/b", Msg_Name_Character, {"\"/\""}},
      {"a\\b", Msg_Name_Character, {"\"\\\""}},
      {"C:", Msg_Name_Character, {"\":\""}},
      {"a*b?", Msg_Name_Character, {"\"*\""}},  // the first one
      {"tab\there", Msg_Name_Character, {"U+0009"}},
      {"del\x7F", Msg_Name_Character, {"U+007F"}},
      {"esc\x1B.", Msg_Name_Character, {"U+001B"}},  // before the trailing dot
      {"Plant1.", Msg_Name_Trailing_Dot, {}},
      {"Plant1 ", Msg_Name_Trailing_Blank, {}},
      {"con.txt", Msg_Name_Device, {"con"}},
      {"LPT9", Msg_Name_Device, {"LPT9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Failure> fault = Project_Name_Fault(c.name);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->text, c.message);
    EXPECT_EQ(fault->values, c.values);
  }
  // A UTF-8 letter (è) is not a bad character.
  EXPECT_FALSE(Project_Name_Fault("Impianto_\xC3\xA8"));

  MessageTable german;
  // The defaults go in first, so the .lng file only replaces the texts it holds.
  german.Default_Messages();
  german.Read_Lng_File(std::filesystem::path(SW48230_SHIPPED_LANGUAGES) / "Deutsch.lng");
  // One Failure carries only the message id and its values; each table turns it into its own
  // language when the message is made.
  const Failure fault = *Project_Name_Fault("a<b");
  EXPECT_EQ(Failure_Message(English_Messages(), fault),
            "Error! The project name is not valid: a folder name cannot hold the character \"<\"");
  EXPECT_EQ(Failure_Message(german, fault),
            "Fehler! Der Projektname ist ungültig: ein Ordnername kann das Zeichen \"<\" nicht enthalten");
}

TEST(CreateProject, CreatesTheFolderWithAnEmptyBinFolder) {
  TempDir projects;
  const Result<std::filesystem::path> result = Create_Project(projects.path(), "Plant1");
  ASSERT_TRUE(result) << result.failure().text;
  EXPECT_EQ(*result, projects / "Plant1");
  EXPECT_TRUE(std::filesystem::is_directory(projects / "Plant1" / "bin"));
  EXPECT_TRUE(std::filesystem::is_empty(projects / "Plant1" / "bin"));
  // The new project folder holds nothing but bin.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(projects / "Plant1"), {}), 1);
}

// An empty name is refused before the existence check, and existence before the character rules.
// The existence check ignores case and also matches plain files ("Notes.TXT" against notes.txt).
TEST(CreateProject, RefusalsInTheirOrder) {
  TempDir projects;
  std::filesystem::create_directory(projects / "Plant1");
  write_file(projects / "notes.txt", "");
  const struct {
    const char* name;
    int message;
  } cases[] = {
      {"", Msg_Name_Empty},
      {"Plant1", Msg_Name_Exists},
      {"PLANT1", Msg_Name_Exists},  // would be the same folder on Windows
      {"Notes.TXT", Msg_Name_Exists},
      {"..", Msg_Name_Leading_Dot},
      {"Plant1/sub", Msg_Name_Character},  // would nest inside an existing project
      {"a:b", Msg_Name_Character},
      {" ", Msg_Name_Trailing_Blank},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::filesystem::path> result = Create_Project(projects.path(), c.name);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().text, c.message);
  }
  EXPECT_FALSE(std::filesystem::exists(projects / "Plant1" / "sub"));
  // Refusals leave nothing behind: only Plant1 and notes.txt remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(projects.path()), {}), 2);
}

// The missing projects folder is created along with the project, since its parent exists.
TEST(CreateProject, AVanishedProjectsFolderIsCreatedAgain) {
  TempDir dir;
  const Result<std::filesystem::path> result = Create_Project(dir / "PROJECTS", "Plant1");
  EXPECT_TRUE(result);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "PROJECTS" / "Plant1" / "bin"));
}

// The name is fine there; what failed is the folder, and the user is told
// which one and why.
TEST(CreateProject, AFolderThatCannotBeCreatedIsNamedWithTheReason) {
  TempDir dir;
  write_file(dir / "PROJECTS", "a file where the folder belongs");
  std::filesystem::create_directory(dir / "Other");
  // 300 characters is longer than a single name may be on common file systems.
  const std::string long_name(300, 'x');
  const struct {
    std::filesystem::path projects;
    std::string name;
    std::filesystem::path failed;
    std::errc reason;
  } cases[] = {
      {dir / "PROJECTS", "Plant1", dir / "PROJECTS", std::errc::file_exists},
      {dir / "Other", long_name, dir / "Other" / long_name, std::errc::filename_too_long},
      {dir / "gone" / "PROJECTS", "Plant1", dir / "gone" / "PROJECTS", std::errc::no_such_file_or_directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failed);
    const Result<std::filesystem::path> result = Create_Project(c.projects, c.name);
    ASSERT_FALSE(result);
    const Failure& failure = result.failure();
    EXPECT_EQ(failure.text, Msg_Folder_Not_Created);
    EXPECT_EQ(path_from_utf8(failure.file), c.failed);
#ifdef _WIN32
    // Windows' versions name a too long name's failure in different ways
    // (Wine as a missing path): there it only has to be one.
    if (c.reason == std::errc::filename_too_long) {
      EXPECT_FALSE(failure.reason.empty());
      continue;
    }
#endif
    // The reason is the system's message text for the error code.
    EXPECT_EQ(failure.reason, std::make_error_code(c.reason).message());
  }
  // The failed long name left no folder behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "Other"));
}

// ".git" and the file aaa.txt are left out. Sorting ignores case, so "Alpha" comes before "ALPHA2"
// and "beta" before "Zeta". A missing projects folder gives an empty list.
TEST(ListProjects, FoldersOnlySortedIgnoringCaseWithoutHiddenOnes) {
  TempDir projects;
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", ".git", "Zeta"}) {
    std::filesystem::create_directory(projects / name);
  }
  write_file(projects / "aaa.txt", "");
  EXPECT_EQ(List_Projects(projects.path()), (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma", "Zeta"}));
  EXPECT_TRUE(List_Projects(projects / "missing").empty());
}

TEST(PreselectProject, ActiveProjectIgnoringCaseElseTheFirst) {
  // Matching ignores case but is exact: "Plant1" picks "PLANT1" at 1, not "Plant1x". No match, or
  // an empty name, falls back to 0, and an empty list gives nullopt.
  const std::vector<std::string> projects = {"Alpha", "PLANT1", "Plant1x"};
  EXPECT_EQ(Preselect_Project(projects, "Plant1"), 1u);
  EXPECT_EQ(Preselect_Project(projects, "alpha"), 0u);
  EXPECT_EQ(Preselect_Project(projects, ""), 0u);
  EXPECT_EQ(Preselect_Project(projects, "Gone"), 0u);
  EXPECT_EQ(Preselect_Project({}, "Plant1"), std::nullopt);
}

}  // namespace
}  // namespace sw48230
