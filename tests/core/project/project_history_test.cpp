#include "core/project/project_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/common/paths.h"
#include "core/image/review_messages.h"
#include "core/project/history_messages.h"
#include "core/project/history_summary.h"
#include "core/project/project.h"
#include "core/tables/row_editing.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "support/unwritable_folder.h"
#endif

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;

// 2026-12-11 14:30:00.000 UTC plus `ms`.
WallTime at(int ms) {
  return WallTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 11} + 14h + 30min +
                  std::chrono::milliseconds{ms}};
}

// A complete read or write request that every build takes.
void fill_row(RequestTable& table, int row, int cob, int address) {
  table.cell(row, Col_Enable) = Tick_Yes;
  table.cell(row, Col_COB) = std::to_string(cob);
  table.cell(row, Col_CAN_Type) = CAN_Type_11_Bits;
  table.cell(row, Col_IP) = "192.168.0.11";
  table.cell(row, Col_Port) = "502";
  table.cell(row, Col_ID_Modbus) = "1";
  table.cell(row, Col_Type) = "Holding Register";
  table.cell(row, Col_Address) = std::to_string(address);
  table.cell(row, Col_NPoint) = "1";
  table.cell(row, Col_Poll_Time) = "100";
  table.cell(row, Col_Max_Error) = "0";
  table.cell(row, Col_Swap) = Tick_No;
}

// `rows` requests, 0x100 + i at address 10 * i, the first at `first_address`.
RequestTable table_of(int rows, int first_address = 10) {
  RequestTable table;
  for (int row = 1; row <= rows; ++row) fill_row(table, row, 0x100 + row, row == 1 ? first_address : 10 * row);
  return table;
}

CommSettings settings_with_time_out(int ms) {
  CommSettings settings;
  settings.Device_Type = Device_Type_Dip_Switch;
  settings.Time_Out = std::to_string(ms);
  return settings;
}

// Saves a different content of one project file for each `variant`.
struct ProjectFile {
  std::string name;
  std::function<std::optional<Failure>(const fs::path&, int, WallTime)> save;
};

std::vector<ProjectFile> project_files() {
  std::vector<ProjectFile> files{{ParGen_File_Name, [](const fs::path& dir, int variant, WallTime now) {
                                    return Save_Settings(dir, settings_with_time_out(1000 + variant), now);
                                  }}};
  for (const TableKind* kind : Table_Kinds()) {
    files.push_back({kind->file_name, [kind](const fs::path& dir, int variant, WallTime now) {
                       return Save_Table(dir, *kind, table_of(1, variant), now);
                     }});
  }
  return files;
}

std::vector<std::string> ids(const std::vector<HistoryVersion>& versions) {
  std::vector<std::string> list;
  for (const HistoryVersion& v : versions) list.push_back(v.id);
  return list;
}

std::string kept(const fs::path& dir, const HistoryVersion& version) {
  const Result<std::string> content = Read_Version(dir, version);
  EXPECT_TRUE(content) << test::english(content.failure());
  return content ? *content : std::string();
}

TEST(ProjectHistory, ASaveKeepsTheFileItReplaces) {
  for (const ProjectFile& file : project_files()) {
    SCOPED_TRACE(file.name);
    TempDir dir;
    // A new file replaces nothing, and a save that changes nothing keeps nothing.
    ASSERT_EQ(file.save(dir.path(), 0, at(0)), std::nullopt);
    ASSERT_EQ(file.save(dir.path(), 0, at(1)), std::nullopt);
    EXPECT_TRUE(List_History(dir.path()).empty());
    EXPECT_FALSE(fs::exists(dir / "history"));

    const std::string first = test::read_file(dir / file.name);
    ASSERT_EQ(file.save(dir.path(), 1, at(2)), std::nullopt);
    const std::string second = test::read_file(dir / file.name);
    ASSERT_NE(first, second);

    const std::vector<HistoryVersion> versions = List_History(dir.path());
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].id, "000001_20261211T143000.002Z_" + file.name);
    EXPECT_EQ(versions[0].sequence, 1u);
    EXPECT_EQ(versions[0].file, file.name);
    EXPECT_EQ(versions[0].time, at(2));
    EXPECT_EQ(kept(dir.path(), versions[0]), first);
    EXPECT_EQ(test::read_file(dir / "history" / versions[0].id), first);
  }
}

TEST(ProjectHistory, EachFileKeepsItsNewestVersionsOnly) {
  TempDir dir;
  const std::vector<ProjectFile> files = project_files();
  const ProjectFile& pargen = files[0];
  const ProjectFile& var = files[1];
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pargen.save(dir.path(), i, at(i)), std::nullopt);
  test::write_file(dir / "history" / "notes.txt", "mine");

  std::vector<std::string> contents;
  const int saves = static_cast<int>(History_Limit) + 6;
  for (int i = 0; i < saves; ++i) {
    ASSERT_EQ(var.save(dir.path(), i, at(100 + i)), std::nullopt);
    contents.push_back(test::read_file(dir / "var.xml"));
  }

  // Save i kept the content of save i - 1; the oldest five went.
  const std::vector<HistoryVersion> versions = List_History(dir.path(), "var.xml");
  ASSERT_EQ(versions.size(), History_Limit);
  for (std::size_t k = 0; k < versions.size(); ++k) {
    const int save = saves - static_cast<int>(History_Limit) + static_cast<int>(k);
    EXPECT_EQ(versions[k].time, at(100 + save)) << k;
    EXPECT_EQ(kept(dir.path(), versions[k]), contents[static_cast<std::size_t>(save - 1)]) << k;
  }
  EXPECT_EQ(List_History(dir.path(), "ParGen.xml").size(), 2u);
  EXPECT_EQ(List_History(dir.path()).size(), History_Limit + 2);
  EXPECT_EQ(test::read_file(dir / "history" / "notes.txt"), "mine");
}

// The numbers order them; each keeps the time it was replaced at.
TEST(ProjectHistory, SavesWithinOneMillisecondKeepEveryVersionInOrder) {
  TempDir dir;
  const ProjectFile var = project_files()[1];
  std::vector<std::string> contents;
  for (int variant = 0; variant < 4; ++variant) {
    ASSERT_EQ(var.save(dir.path(), variant, at(5)), std::nullopt);
    contents.push_back(test::read_file(dir / "var.xml"));
  }
  const std::vector<HistoryVersion> versions = List_History(dir.path());
  EXPECT_EQ(ids(versions),
            (std::vector<std::string>{"000001_20261211T143000.005Z_var.xml", "000002_20261211T143000.005Z_var.xml",
                                      "000003_20261211T143000.005Z_var.xml"}));
  for (std::size_t k = 0; k < versions.size(); ++k) EXPECT_EQ(kept(dir.path(), versions[k]), contents[k]) << k;
}

// A clock set back, or one that was ahead for a while, stamps new versions
// earlier than those before them. The order they were kept in decides what
// is newest and what the pruning takes, and the stamps are shown as they
// were recorded. Versions named before they were numbered count as older
// than every numbered one.
TEST(ProjectHistory, AClockSetBackLosesNoVersion) {
  const ProjectFile var = project_files()[1];
  const struct {
    const char* name;
    // Fills the history with History_Limit versions stamped a year from
    // at(0), the time of the saves that follow.
    std::function<void(const fs::path&)> fill;
  } cases[] = {
      {"versions saved while the clock was ahead",
       [&](const fs::path& dir) {
         // The first save keeps nothing, the last prunes the oldest kept.
  for (int i = 0; i <= static_cast<int>(History_Limit) + 1; ++i) {
           ASSERT_EQ(var.save(dir, i, at(0) + std::chrono::days(365) + std::chrono::minutes(i)), std::nullopt);
         }
       }},
      {"versions named before they were numbered",
       [&](const fs::path& dir) {
         ASSERT_EQ(var.save(dir, 0, at(0)), std::nullopt);
         fs::create_directory(dir / "history");
         for (int i = 0; i < static_cast<int>(History_Limit); ++i) {
           const WallTime later = at(0) + std::chrono::days(365) + std::chrono::minutes(i);
           test::write_file(dir / "history" / (Time_Stamp(later) + "_var.xml"), test::read_file(dir / "var.xml"));
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.fill(dir.path());
    ASSERT_EQ(List_History(dir.path()).size(), History_Limit);
    const std::vector<HistoryVersion> before = List_History(dir.path());

    std::vector<std::string> replaced;
    for (int save = 0; save < 3; ++save) {
      replaced.push_back(test::read_file(dir / "var.xml"));
      ASSERT_EQ(var.save(dir.path(), 100 + save, at(save)), std::nullopt);
    }
    const std::vector<HistoryVersion> versions = List_History(dir.path());
    ASSERT_EQ(versions.size(), History_Limit);
    // The newest three hold what the three saves replaced, stamped as saved.
    for (std::size_t k = 0; k < replaced.size(); ++k) {
      const HistoryVersion& kept_version = versions[History_Limit - replaced.size() + k];
      EXPECT_EQ(kept(dir.path(), kept_version), replaced[k]) << k;
      EXPECT_EQ(kept_version.time, at(static_cast<int>(k))) << k;
    }
    // The three oldest went, and no other.
    EXPECT_EQ(std::vector<HistoryVersion>(versions.begin(), versions.end() - 3),
              std::vector<HistoryVersion>(before.begin() + 3, before.end()));
  }
}

// Numbers go on from the highest in the folder, whichever file it is a
// version of, and are written with at least six digits.
TEST(ProjectHistory, OneCounterNumbersTheWholeHistory) {
  TempDir dir;
  const std::vector<ProjectFile> files = project_files();
  for (int variant = 0; variant < 2; ++variant) {
    for (const ProjectFile& file : files) ASSERT_EQ(file.save(dir.path(), variant, at(variant)), std::nullopt);
  }
  EXPECT_EQ(ids(List_History(dir.path())),
            (std::vector<std::string>{"000001_20261211T143000.001Z_ParGen.xml", "000002_20261211T143000.001Z_var.xml",
                                      "000003_20261211T143000.001Z_var2.xml"}));
  // A gap, or a number of any size, is passed: the next is above the highest.
  test::write_file(dir / "history" / "1234567_20261211T143000.000Z_var.xml", test::read_file(dir / "var.xml"));
  ASSERT_EQ(files[0].save(dir.path(), 2, at(2)), std::nullopt);
  const std::vector<HistoryVersion> versions = List_History(dir.path());
  ASSERT_EQ(versions.size(), 5u);
  EXPECT_EQ(versions[3].sequence, 1234567u);
  EXPECT_EQ(versions.back().id, "1234568_20261211T143000.002Z_ParGen.xml");
  EXPECT_EQ(Version_Name(42, at(0), "var.xml"), "000042_20261211T143000.000Z_var.xml");
}

// Whatever the program did not write there is left alone, but named with
// why: only regular files named as versions are read, never through a link.
TEST(ProjectHistory, ListingLeavesOutWhatIsNoVersionAndSaysWhy) {
  TempDir dir;
  const ProjectFile var = project_files()[1];
  ASSERT_EQ(var.save(dir.path(), 0, at(0)), std::nullopt);
  ASSERT_EQ(var.save(dir.path(), 1, at(1)), std::nullopt);
  const fs::path history = dir / "history";
  const std::string version = "000001_20261211T143000.001Z_var.xml";
  test::write_file(dir / "outside.xml", test::read_file(history / version));

  using Make = std::function<void(const fs::path&)>;
  const Make file = [](const fs::path& at) { test::write_file(at, "not a version"); };
  const Make folder = [](const fs::path& at) { fs::create_directory(at); };
  const struct {
    std::string name;
    Make make;
    HistorySkip why;
    bool of_var;  // named as a version of var.xml
  } entries[] = {
      {"20261211T143000.000Z_other.xml", file, HistorySkip::Not_A_Version_Name, false},
      {"20261311T143000.000Z_var.xml", file, HistorySkip::Not_A_Version_Name, false},
      {"20261211T143000.000Z", file, HistorySkip::Not_A_Version_Name, false},
      {"20261211T143000.000Zvar.xml", file, HistorySkip::Not_A_Version_Name, false},
      {"x_var.xml", file, HistorySkip::Not_A_Version_Name, false},
      {"var.xml", file, HistorySkip::Not_A_Version_Name, false},
      // a time the clock cannot hold
      {"99991231T235959.999Z_var.xml", file, HistorySkip::Not_A_Version_Name, false},
      // numbers start at 1, have at least six digits and fit in 64 bits
      {"000000_20261211T143000.000Z_var.xml", file, HistorySkip::Not_A_Version_Name, false},
      {"00002_20261211T143000.000Z_var.xml", file, HistorySkip::Not_A_Version_Name, false},
      {"0000000000000000003_20261211T143000.000Z_var.xml", file, HistorySkip::Not_A_Version_Name, false},
      // a write cut short
      {"000004_20261211T143000.000Z_var.xml.tmp123", file, HistorySkip::Not_A_Version_Name, false},
      {"000005_20261211T143000.000Z_var.xml", folder, HistorySkip::Folder, true},
#ifndef _WIN32
      {"000006_20261211T143000.000Z_var.xml",
       [&](const fs::path& at) { fs::create_symlink(dir / "outside.xml", at); }, HistorySkip::Symbolic_Link, true},
      {"20261211T143000.007Z_var.xml", [](const fs::path& at) { fs::create_symlink("nowhere", at); },
       HistorySkip::Symbolic_Link, true},
      {"000008_20261211T143000.000Z_var.xml", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       HistorySkip::Not_A_Regular_File, true},
      {"notes", [&](const fs::path& at) { fs::create_symlink(dir / "outside.xml", at); }, HistorySkip::Symbolic_Link,
       false},
#endif
  };
  std::vector<SkippedEntry> all;
  std::vector<SkippedEntry> of_var;
  for (const auto& entry : entries) {
    entry.make(history / entry.name);
    all.push_back({entry.name, entry.why});
    if (entry.of_var) of_var.push_back({entry.name, entry.why});
  }
  const auto by_name = [](std::vector<SkippedEntry> list) {
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return list;
  };

  const HistoryListing listing = Read_History(dir.path());
  EXPECT_EQ(ids(listing.versions), std::vector<std::string>{version});
  EXPECT_EQ(listing.skipped, by_name(all));
  const HistoryListing var_listing = Read_History(dir.path(), "var.xml");
  EXPECT_EQ(ids(var_listing.versions), std::vector<std::string>{version});
  EXPECT_EQ(var_listing.skipped, by_name(of_var));
  EXPECT_TRUE(Read_History(dir.path(), "var2.xml").versions.empty());
  EXPECT_TRUE(Read_History(dir.path(), "var2.xml").skipped.empty());
  const HistoryListing none = Read_History(dir / "no such project");
  EXPECT_TRUE(none.versions.empty() && none.skipped.empty());

  // Each reason has a text of its own.
  std::set<std::string> reasons;
  for (const HistorySkip why : {HistorySkip::Symbolic_Link, HistorySkip::Folder, HistorySkip::Not_A_Regular_File,
                                HistorySkip::Not_A_Version_Name}) {
    reasons.insert(English_Messages().text(History_Skip_Message(why)));
  }
  EXPECT_EQ(reasons.size(), 4u);
  EXPECT_EQ(reasons.count(""), 0u);
}

TEST(ProjectHistory, RestoreKeepsTheCurrentFileSoItCanBeUndone) {
  TempDir dir;
  const ProjectFile var = project_files()[1];
  std::vector<std::string> contents;
  for (int variant = 0; variant < 3; ++variant) {
    ASSERT_EQ(var.save(dir.path(), variant, at(variant)), std::nullopt);
    contents.push_back(test::read_file(dir / "var.xml"));
  }
  const std::string oldest = List_History(dir.path()).front().id;

  ASSERT_EQ(Restore_Version(dir.path(), oldest, at(10)), std::nullopt);
  EXPECT_EQ(test::read_file(dir / "var.xml"), contents[0]);
  std::vector<HistoryVersion> versions = List_History(dir.path());
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions.back().id, "000003_20261211T143000.010Z_var.xml");
  EXPECT_EQ(kept(dir.path(), versions.back()), contents[2]);
  // The version restored stays in the history.
  EXPECT_EQ(versions.front().id, oldest);

  // Undoing the restore is restoring what it replaced.
  ASSERT_EQ(Restore_Version(dir.path(), versions.back().id, at(11)), std::nullopt);
  EXPECT_EQ(test::read_file(dir / "var.xml"), contents[2]);
  versions = List_History(dir.path());
  ASSERT_EQ(versions.size(), 4u);
  EXPECT_EQ(kept(dir.path(), versions.back()), contents[0]);

  // A file that has gone comes back without anything to keep.
  fs::remove(dir / "var.xml");
  ASSERT_EQ(Restore_Version(dir.path(), oldest, at(12)), std::nullopt);
  EXPECT_EQ(test::read_file(dir / "var.xml"), contents[0]);
  EXPECT_EQ(List_History(dir.path()).size(), 4u);
}

TEST(ProjectHistory, RestoreTakesOnlyTheNameOfAKeptVersion) {
  TempDir dir;
  const ProjectFile var = project_files()[1];
  ASSERT_EQ(var.save(dir.path(), 0, at(0)), std::nullopt);
  ASSERT_EQ(var.save(dir.path(), 1, at(1)), std::nullopt);
  const std::string id = List_History(dir.path()).front().id;
  // Files a name with path parts would reach, each a valid project file.
  test::write_file(dir / "x", test::read_file(dir / "history" / id));
  fs::create_directory(dir / "a");
  test::write_file(dir / "a" / "b", test::read_file(dir / "history" / id));
  const std::string current = test::read_file(dir / "var.xml");

  for (const std::string& name : {std::string(), std::string("nonsense"), std::string("20261211T143000.000Z_var.xml"),
                                  std::string("../x"), std::string("../a/b"), std::string("a/b"),
                                  std::string("../var.xml"), "./" + id, id + "/", "../history/" + id}) {
    SCOPED_TRACE(name);
    const std::optional<Failure> failure = Restore_Version(dir.path(), name, at(5));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, Msg_History_Not_Restored);
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
    EXPECT_EQ(List_History(dir.path()).size(), 1u);
  }
}

// A version that the project's own reader refuses would only replace a
// working file by a broken one: the restore says what the reader found
// and changes nothing.
TEST(ProjectHistory, RestoreRefusesAVersionTheProjectCannotRead) {
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  const struct {
    const char* name;
    std::size_t file;  // of project_files()
    std::string content;
  } cases[] = {
      {"empty", 1, ""},
      {"truncated table", 1, "<R><row Enable=\"Y\" COB="},
      {"binary", 2, binary},
      {"truncated settings", 0, "<GeneralParameter><Device_Type>1</Device_Type>"},
      {"only a comment", 0, "<!--SW_VERSION = 2.007-->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ProjectFile file = project_files()[c.file];
    ASSERT_EQ(file.save(dir.path(), 0, at(0)), std::nullopt);
    const std::string id = Version_Name(1, at(1), file.name);
    fs::create_directory(dir / "history");
    test::write_file(dir / "history" / id, c.content);
    const std::string current = test::read_file(dir / file.name);

    const std::optional<Failure> failure = Restore_Version(dir.path(), id, at(2));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, Msg_History_Not_Loadable);
    EXPECT_EQ(failure->values, std::vector<std::string>{file.name});
    // The reader's own reason, as check would give it.
    const std::optional<Failure> reader =
        File_Read_Failure(With_File_Content(Project{}, file.name, c.content), file.name);
    ASSERT_TRUE(reader);
    EXPECT_EQ(failure->reason, reader->reason);
    EXPECT_EQ(test::english(*failure), "The version was not restored, as it does not read as " + file.name + ": " +
                                           path_to_utf8(dir / "history" / id) + ": " + reader->reason);
    EXPECT_EQ(test::read_file(dir / file.name), current);
    EXPECT_EQ(ids(List_History(dir.path())), std::vector<std::string>{id});
  }
}

// An entry left out of the versions is refused with why, even when its
// name is that of a version; a link is never followed, not even to read it.
TEST(ProjectHistory, RestoreRefusesAnEntryLeftOut) {
  TempDir dir;
  const ProjectFile var = project_files()[1];
  ASSERT_EQ(var.save(dir.path(), 0, at(0)), std::nullopt);
  ASSERT_EQ(var.save(dir.path(), 1, at(1)), std::nullopt);
  const std::string current = test::read_file(dir / "var.xml");
  // A valid table elsewhere, which a link would bring in.
  test::write_file(dir / "outside.xml", test::read_file(dir / "history" / List_History(dir.path())[0].id));
  const fs::path history = dir / "history";
  const struct {
    std::string id;
    std::function<void(const fs::path&)> make;
    HistorySkip why;
  } cases[] = {
      {"000007_20261211T143000.007Z_var.xml", [](const fs::path& at) { fs::create_directory(at); },
       HistorySkip::Folder},
      {"notes.txt", [&](const fs::path& at) { test::write_file(at, test::read_file(dir / "outside.xml")); },
       HistorySkip::Not_A_Version_Name},
#ifndef _WIN32
      {"000008_20261211T143000.008Z_var.xml", [&](const fs::path& at) { fs::create_symlink(dir / "outside.xml", at); },
       HistorySkip::Symbolic_Link},
      {"000009_20261211T143000.009Z_var.xml", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       HistorySkip::Not_A_Regular_File},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    c.make(history / c.id);
    const std::optional<Failure> failure = Restore_Version(dir.path(), c.id, at(5));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, Msg_History_Not_Restored);
    EXPECT_EQ(failure->reason, English_Messages().text(History_Skip_Message(c.why)));
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
    EXPECT_EQ(List_History(dir.path()).size(), 1u);
  }
#ifndef _WIN32
  // Read as a version, the link is refused rather than followed.
  const HistoryVersion link{"000008_20261211T143000.008Z_var.xml", "var.xml", at(8), 8};
  const Result<std::string> read = Read_Version(dir.path(), link);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.failure().reason, "a symbolic link, which is not followed");
#endif
}

// A save whose previous version the history cannot take is no save at all:
// losing the version silently would lose the only way back.
TEST(ProjectHistory, ASaveTheHistoryCannotTakeChangesNothing) {
  for (const ProjectFile& file : project_files()) {
    SCOPED_TRACE(file.name);
    TempDir dir;
    ASSERT_EQ(file.save(dir.path(), 0, at(0)), std::nullopt);
    const std::string before = test::read_file(dir / file.name);
    test::write_file(dir / "history", "a file where the folder would be");

    const std::optional<Failure> failure = file.save(dir.path(), 1, at(1));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text, Msg_History_Not_Kept);
    const std::string said = test::english(*failure);
    EXPECT_EQ(said.rfind(English_Messages().text(Msg_History_Not_Kept), 0), 0u) << said;
    EXPECT_EQ(test::read_file(dir / file.name), before);
  }
}

// A save its own writer refuses (a character a project file cannot hold)
// leaves neither the file nor the history changed.
TEST(ProjectHistory, ASaveTheWriterRefusesKeepsNoVersion) {
  TempDir dir;
  ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_of(1), at(0)), std::nullopt);
  ASSERT_EQ(Save_Table(dir.path(), Read_Requests(), table_of(1, 20), at(1)), std::nullopt);
  const std::vector<HistoryVersion> before = List_History(dir.path());
  ASSERT_EQ(before.size(), 1u);
  const std::string current = test::read_file(dir / "var.xml");

  RequestTable refused = table_of(1, 30);
  refused.cell(1, Col_Mnemonic) = "bell \x07";
  ASSERT_TRUE(Save_Table(dir.path(), Read_Requests(), refused, at(2)));
  EXPECT_EQ(test::read_file(dir / "var.xml"), current);
  EXPECT_EQ(ids(List_History(dir.path())), ids(before));
}

#ifndef _WIN32
TEST(ProjectHistory, AHistoryFolderThatCannotBeWrittenStopsTheSaveAndTheRestore) {
  for (const auto fault : {test::UnwritableFolder::Fault::Read_Only, test::UnwritableFolder::Fault::Full}) {
    SCOPED_TRACE(fault == test::UnwritableFolder::Fault::Full ? "full" : "read-only");
    TempDir dir;
    const ProjectFile var = project_files()[1];
    ASSERT_EQ(var.save(dir.path(), 0, at(0)), std::nullopt);
    ASSERT_EQ(var.save(dir.path(), 1, at(1)), std::nullopt);
    const std::string id = List_History(dir.path()).front().id;
    const std::string before = test::read_file(dir / "var.xml");
    const test::UnwritableFolder unwritable(dir / "history", fault);
    if (!unwritable.error().empty()) GTEST_SKIP() << unwritable.error();

    const std::optional<Failure> saved = var.save(dir.path(), 2, at(2));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text, Msg_History_Not_Kept);
    EXPECT_EQ(test::read_file(dir / "var.xml"), before);

    const std::optional<Failure> restored = Restore_Version(dir.path(), id, at(3));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->text, Msg_History_Not_Kept);
    EXPECT_EQ(test::read_file(dir / "var.xml"), before);
    EXPECT_EQ(ids(List_History(dir.path())), std::vector<std::string>{id});
  }
}
#endif

class HistorySummary : public ::testing::Test {
 protected:
  std::vector<VersionSummary> summaries() const {
    return Summarise_History(Load_Project(dir_.path()), List_History(dir_.path()), English_Messages());
  }
  const VersionSummary& of(const std::vector<VersionSummary>& list, const std::string& file, std::size_t k) const {
    std::size_t seen = 0;
    for (const VersionSummary& s : list) {
      if (s.version.file == file && seen++ == k) return s;
    }
    ADD_FAILURE() << "no version " << k << " of " << file;
    return list.front();
  }

  TempDir dir_;
};

// Each version against the one that replaced it; the newest against the
// file as it is now.
TEST_F(HistorySummary, EachVersionAgainstTheNextOne) {
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1000), at(0)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table_of(1), at(1)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table_of(2), at(2)), std::nullopt);
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(2000), at(3)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table_of(2, 11), at(4)), std::nullopt);

  const std::vector<VersionSummary> list = summaries();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(of(list, "ParGen.xml", 0).brief, "Time-out 1000 ms → 2000 ms");
  EXPECT_EQ(of(list, "var.xml", 0).brief, "Rows: 1 added, 0 removed, 0 changed; image: 1 added, 0 removed, 0 changed, 0 moved");
  EXPECT_EQ(of(list, "var.xml", 1).brief,
            "Rows: 0 added, 0 removed, 1 changed (Address); image: 0 added, 0 removed, 1 changed, 0 moved");
  EXPECT_EQ(of(list, "var.xml", 1).detail,
            "var.xml:\n  Row 1 changed: Address 10 → 11\n\nImage:\n"
            "Read requests:\n  Cob-ID 257 (0x101) changed: Address 10 → 11\nRequests unchanged: 1\n");
  // In the order they were given.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].version.id, List_History(dir_.path())[i].id);
}

TEST_F(HistorySummary, AVersionThatGivesNoImageCannotBeCompared) {
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1000), at(0)), std::nullopt);
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1500), at(1)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table_of(1), at(2)), std::nullopt);
  test::write_file(dir_ / "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type>");
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(2000), at(3)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table_of(2), at(4)), std::nullopt);

  const std::vector<VersionSummary> list = summaries();
  ASSERT_EQ(list.size(), 3u);
  const std::string not_compared = "cannot be compared: ";
  // The broken version itself, and the version it replaced, which has
  // nothing to be compared with.
  const VersionSummary& broken = of(list, "ParGen.xml", 1);
  EXPECT_EQ(broken.brief.rfind(not_compared, 0), 0u) << broken.brief;
  EXPECT_EQ(broken.detail, broken.brief);
  const VersionSummary& before_broken = of(list, "ParGen.xml", 0);
  EXPECT_EQ(before_broken.brief.rfind(not_compared, 0), 0u) << before_broken.brief;
  // The table's save goes with the settings of its time: the current ones.
  EXPECT_EQ(of(list, "var.xml", 0).brief,
            "Rows: 1 added, 0 removed, 0 changed; image: 1 added, 0 removed, 0 changed, 0 moved");
}

// A summary is what its save did: saves of the other files made since
// change no word of it, and neither does the hardware switched afterwards.
TEST_F(HistorySummary, ASummaryIsFixedWhenItsSaveIsMade) {
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1000), at(0)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Write_Requests(), RequestTable{}, at(0)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table_of(2), at(1)), std::nullopt);
  RequestTable changed = table_of(2);
  changed.cell(1, Col_Swap) = Tick_Yes;
  changed.cell(2, Col_Poll_Time) = "250";
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), changed, at(2)), std::nullopt);
  const std::vector<VersionSummary> then = summaries();

  CommSettings jumpers = settings_with_time_out(1000);
  jumpers.Device_Type = Device_Type_Jumper;
  ASSERT_EQ(Save_Settings(dir_.path(), jumpers, at(3)), std::nullopt);
  ASSERT_EQ(Save_Table(dir_.path(), Write_Requests(), table_of(1), at(4)), std::nullopt);
  const std::vector<VersionSummary> now = summaries();

  ASSERT_EQ(now.size(), then.size() + 2);
  for (const VersionSummary& earlier : then) {
    const auto later = std::find_if(now.begin(), now.end(),
                                    [&](const VersionSummary& s) { return s.version.id == earlier.version.id; });
    ASSERT_NE(later, now.end()) << earlier.version.id;
    EXPECT_EQ(later->brief, earlier.brief) << earlier.version.id;
    EXPECT_EQ(later->detail, earlier.detail) << earlier.version.id;
  }
  EXPECT_EQ(of(now, "var.xml", 0).brief,
            "Rows: 0 added, 0 removed, 2 changed (Poll Time, Swap); image: 0 added, 0 removed, 2 changed, 0 moved");
}

// The rows of a table file come first, so a save that changes only what
// the image leaves out still says what it changed; a row put in near the
// top is one row added.
TEST_F(HistorySummary, ATableSaveSaysWhatItChangedInTheFile) {
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1000), at(0)), std::nullopt);
  RequestTable table = table_of(3);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table, at(1)), std::nullopt);
  table.cell(2, Col_Mnemonic) = "Pump 2";
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table, at(2)), std::nullopt);
  ASSERT_TRUE(Insert_Row(table, 1));
  fill_row(table, 1, 0x150, 70);
  ASSERT_EQ(Save_Table(dir_.path(), Read_Requests(), table, at(3)), std::nullopt);

  const std::vector<VersionSummary> list = summaries();
  const VersionSummary& mnemonic = of(list, "var.xml", 0);
  EXPECT_EQ(mnemonic.brief, "Rows: 0 added, 0 removed, 1 changed (Mnemonic); No change to the image");
  EXPECT_EQ(mnemonic.detail,
            "var.xml:\n  Row 2 changed: Mnemonic none \u2192 Pump 2\n\nImage:\nNo difference.\n");
  const VersionSummary& inserted = of(list, "var.xml", 1);
  EXPECT_EQ(inserted.brief.rfind("Rows: 1 added, 0 removed, 0 changed; image: 1 added", 0), 0u) << inserted.brief;
  EXPECT_NE(inserted.detail.find("  Row 1 added: Cob-ID 336\n"), std::string::npos) << inserted.detail;
}

// A restore is said as one, naming the save it undoes; the save it undoes
// keeps its own summary.
TEST_F(HistorySummary, ARestoreIsSaidAsOne) {
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1000), at(0)), std::nullopt);
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(2000), at(1000)), std::nullopt);
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(3000), at(2000)), std::nullopt);
  const std::vector<HistoryVersion> before = List_History(dir_.path());
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(Restore_Version(dir_.path(), before[1].id, at(3000)), std::nullopt);

  const std::vector<VersionSummary> list = summaries();
  ASSERT_EQ(list.size(), 3u);
  ASSERT_TRUE(list[2].restored);
  EXPECT_EQ(list[2].restored->id, before[1].id);
  EXPECT_EQ(list[2].brief, "Restored the version from before the save of " + Local_Time_Text(at(2000)) +
                               "; Time-out 3000 ms \u2192 2000 ms");
  EXPECT_FALSE(list[1].restored);
  EXPECT_FALSE(list[0].restored);
  EXPECT_EQ(list[1].brief, "Time-out 2000 ms \u2192 3000 ms");
}

// Once a file's oldest versions are pruned, its content at an older save of
// another file is no longer known: said, not guessed.
TEST_F(HistorySummary, WhatTheHistoryNoLongerKeepsIsNotGuessed) {
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1000), at(0)), std::nullopt);
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(1500), at(1)), std::nullopt);
  // The first save keeps nothing, the last prunes the oldest kept.
  for (int i = 0; i <= static_cast<int>(History_Limit) + 1; ++i) {
    ASSERT_EQ(Save_Table(dir_.path(), Write_Requests(), table_of(1, 20 + i), at(2 + i)), std::nullopt);
  }
  ASSERT_EQ(Save_Settings(dir_.path(), settings_with_time_out(2000), at(100)), std::nullopt);
  const std::vector<VersionSummary> list = summaries();
  EXPECT_EQ(of(list, "ParGen.xml", 0).brief,
            "cannot be compared: the versions of var2.xml from that time are no longer kept");
  // After the oldest version of var2.xml left, it is known again.
  EXPECT_EQ(of(list, "ParGen.xml", 1).brief, "Time-out 1500 ms \u2192 2000 ms");
  EXPECT_EQ(of(list, "var2.xml", 0).brief.rfind("Rows: 0 added, 0 removed, 1 changed (Address)", 0), 0u);
}

}  // namespace
}  // namespace sw48230
