#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "core/common/xml_file.h"
#include "core/project/project_lock.h"
#include "core/commsettings/comm_settings.h"
#include "support/concurrent_saves.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include "support/unwritable_folder.h"
#endif

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using test::screen_row;
using test::setting_row;
using Rows = std::vector<test::TableRow>;

const std::string Csv_Header =
    "Enable,COB,CAN_Type,IP_Add_B1,IP_Add_B2,IP_Add_B3,IP_Add_B4,Port,ID_Modbus,Type,Address_Word,Quantity,"
    "PollTime,MaxError,Swap,Mnemonic\r\n";
// A read request 0x100 at `address`.
std::string csv_row(int cob, int address) {
  return "Y," + std::to_string(cob) + ",CAN 2.0A (11 bits),192,168,0,11,502,1,2," + std::to_string(address) +
         ",1,100,0,N,\r\n";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line of `history`: id, local time, file, what the version changed.
struct HistoryLine {
  std::string id, time, file, brief;
};
HistoryLine history_line(const std::string& line) {
  HistoryLine parsed;
  std::string* parts[] = {&parsed.id, &parsed.time, &parsed.file, &parsed.brief};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t end = line.find("  ", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "not a history line: " << line;
      return parsed;
    }
    *parts[i] = line.substr(at, end - at);
    at = end + 2;
  }
  parsed.brief = line.substr(at);
  return parsed;
}

class HistoryCliTest : public ::testing::Test {
 protected:
  // A dip-switch project (bank2.bin) unless `device_type` says otherwise.
  fs::path project(const char* name, const Rows& read, const Rows& write = {}, int device_type = 1) {
    const fs::path dir = temp_ / name;
    fs::create_directory(dir);
    CommSettings settings;
    settings.Device_Type = device_type;
    test::write_file(dir / "ParGen.xml", ParGen_Document(settings));
    test::write_file(dir / "var.xml", test::table_document(read));
    test::write_file(dir / "var2.xml", test::table_document(write));
    return dir;
  }

  test::CliRun run(const std::vector<std::string>& args) { return test::run_cli(temp_.path(), args); }
  test::CliRun diff(const fs::path& a, const fs::path& b) { return run({"diff", a.string(), b.string()}); }

  // Imports one request over the project's read table, which keeps the
  // table it replaced; gives that version's id.
  std::string import_once(const fs::path& dir) {
    const std::string csv = (temp_ / "one.csv").string();
    test::write_file(csv, Csv_Header + csv_row(256, 7));
    EXPECT_EQ(run({"import", dir.string(), "--table", "read", csv}).exit_code, 0);
    return history_line(lines_of(run({"history", dir.string()}).out).at(0)).id;
  }

  test::TempDir temp_;
};

const Rows Before_Rows{screen_row(), screen_row().set("COB", "384")};
const Rows After_Rows{screen_row().set("Address_Word", "8"), screen_row().set("COB", "384"),
                      screen_row().set("COB", "257").set("Swap", "Y")};
const std::string Before_After_Text =
    "Read requests:\n"
    "  Cob-ID 256 (0x100) changed: Address 7 → 8\n"
    "  Cob-ID 257 (0x101) added: Identifier 11-bit, Slave IP address 192.168.0.11, Slave port 502, Unit id 1, "
    "Function 3 Read Holding Registers, Data type holding registers, Address 7, Quantity 1, Poll time 100 ms, "
    "Max errors 0, Swap yes\n"
    "Requests unchanged: 2\n";

TEST_F(HistoryCliTest, DiffOfTwoProjects) {
  const fs::path a = project("a", Before_Rows, Rows{setting_row()});
  const fs::path b = project("b", After_Rows, Rows{setting_row()});

  const test::CliRun text = diff(a, b);
  EXPECT_EQ(text.exit_code, 1) << text.err;
  EXPECT_EQ(text.out, Before_After_Text);
  EXPECT_EQ(text.err, "");

  const test::CliRun json = run({"diff", "--json", a.string(), b.string()});
  EXPECT_EQ(json.exit_code, 1) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["same"], false);
  EXPECT_EQ(parsed["layouts"], nlohmann::json::array({"bank2.bin", "bank2.bin"}));
  ASSERT_EQ(parsed["requests"].size(), 2u);
  EXPECT_EQ(parsed["requests"][0]["change"], "changed");
  EXPECT_EQ(parsed["requests"][0]["cob_id"], "0x100");
  EXPECT_EQ(parsed["requests"][0]["fields"],
            nlohmann::json::parse(R"([{"field": "address", "before": "7", "after": "8"}])"));
  EXPECT_EQ(parsed["requests"][1]["change"], "added");
  EXPECT_EQ(parsed["requests"][1]["values"]["swap"], "yes");
  EXPECT_EQ(parsed["unchanged"], nlohmann::json::parse(R"({"read": 1, "write": 1})"));

  // The option may stand anywhere; the same project twice is no difference.
  const test::CliRun same = run({"diff", a.string(), a.string(), "--json"});
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(nlohmann::json::parse(same.out)["same"], true);
  const test::CliRun same_text = diff(b, b);
  EXPECT_EQ(same_text.exit_code, 0) << same_text.err;
  EXPECT_EQ(same_text.out, "No difference.\n");
}

// What `build` wrote is what the project gives: an image file compares
// with a project folder.
TEST_F(HistoryCliTest, DiffOfAnImageFileAndAProject) {
  const fs::path a = project("a", Before_Rows, Rows{setting_row()});
  const fs::path b = project("b", After_Rows, Rows{setting_row()});
  ASSERT_EQ(run({"build", a.string()}).exit_code, 0);
  const fs::path image = a / "bin" / "bank2.bin";

  EXPECT_EQ(diff(image, a).exit_code, 0);
  const test::CliRun changed = diff(image, b);
  EXPECT_EQ(changed.exit_code, 1) << changed.err;
  EXPECT_EQ(changed.out, Before_After_Text);
}

TEST_F(HistoryCliTest, DiffAcrossLayoutsComparesWhatBothHold) {
  const fs::path bank = project("bank", Before_Rows, Rows{setting_row()}, 0);
  const fs::path bank2 = project("bank2", Before_Rows, Rows{setting_row()});
  ASSERT_EQ(run({"build", bank.string()}).exit_code, 0);

  const test::CliRun run_diff = diff(bank / "bin" / "bank.bin", bank2);
  EXPECT_EQ(run_diff.exit_code, 1) << run_diff.err;
  EXPECT_EQ(run_diff.out,
            "The images are of different layouts: only what both can hold is compared.\n"
            "Settings:\n  Image file bank.bin → bank2.bin\n"
            "Requests unchanged: 3\n");
}

// A failure names the input it comes from, whichever of the two it is: a
// project's own failure names only a file within it.
TEST_F(HistoryCliTest, DiffOfWhatCannotBeComparedIsAUsageFailure) {
  const fs::path a = project("a", Before_Rows);
  const std::string text_bin = (temp_ / "text.bin").string();
  test::write_file(text_bin, "no image");
  const std::string missing = (temp_ / "missing.bin").string();
  const fs::path broken = project("broken", Before_Rows);
  test::write_file(broken / "ParGen.xml", "<GeneralParameter><Device_Type>");
  const fs::path broken_table = project("broken table", Before_Rows);
  test::write_file(broken_table / "var.xml", "<V><R>");
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // the start of the error output
  } cases[] = {
      {"nothing to compare", {"diff"}, "sw48230-cli: diff: "},
      {"one input", {"diff", a.string()}, "sw48230-cli: diff: "},
      {"three inputs", {"diff", a.string(), a.string(), a.string()}, "sw48230-cli: diff: "},
      {"unknown option", {"diff", "--brief", a.string(), a.string()}, "sw48230-cli: diff: "},
      {"option twice", {"diff", "--json", "--json", a.string(), a.string()}, "sw48230-cli: diff: "},
      {"missing file", {"diff", a.string(), missing}, "sw48230-cli: " + missing + " cannot be read: "},
      {"no image", {"diff", text_bin, a.string()}, "sw48230-cli: " + text_bin + " is not a configuration image: "},
      {"first project's image cannot be built",
       {"diff", broken.string(), a.string()},
       "sw48230-cli: " + broken.string() + ": ParGen.xml cannot be read: "},
      {"second project's image cannot be built",
       {"diff", a.string(), broken_table.string()},
       "sw48230-cli: " + broken_table.string() + ": var.xml cannot be read: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::CliRun result = run(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
  }
}

// An image the decoder finds problems in differs from a good one only in
// bytes the comparison does not name: the comparison says the image has
// problems, as dump does, in the text and in JSON.
TEST_F(HistoryCliTest, DiffSaysWhichImageHasProblems) {
  const fs::path a = project("a", Before_Rows, Rows{setting_row()});
  ASSERT_EQ(run({"build", a.string()}).exit_code, 0);
  const fs::path good = a / "bin" / "bank2.bin";
  std::string bytes = test::read_file(good);
  ASSERT_EQ(bytes.size(), 34816u);
  bytes[1000 * 32] = '\x5A';  // in a record after the filled ones, which must be zero
  const fs::path bad = temp_ / "bad.bin";
  test::write_file(bad, bytes);
  const test::CliRun dump = run({"dump", bad.string()});
  ASSERT_EQ(dump.exit_code, 1) << "the fixture must be an image dump finds a problem in";

  const test::CliRun text = diff(good, bad);
  EXPECT_EQ(text.exit_code, 1) << text.err;
  EXPECT_EQ(text.out, bad.string() +
                          " is not as the program builds images; problems found: 1 (sw48230-cli dump lists them).\n"
                          "The images differ in bytes that this comparison does not name.\n"
                          "Requests unchanged: 3\n");

  const test::CliRun json = run({"diff", "--json", bad.string(), good.string()});
  EXPECT_EQ(json.exit_code, 1) << json.err;
  const nlohmann::json problems = nlohmann::json::parse(json.out)["problems"];
  ASSERT_EQ(problems.size(), 2u);
  ASSERT_EQ(problems[0].size(), 1u);
  EXPECT_NE(problems[0][0].get<std::string>().find("not zero"), std::string::npos) << problems[0][0];
  EXPECT_EQ(problems[1], nlohmann::json::array());

  // The same image twice: no difference, yet its problems are said.
  const test::CliRun same = diff(bad, bad);
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.out.rfind(bad.string() + " is not as the program builds images", 0), 0u) << same.out;
  EXPECT_NE(same.out.find("No difference.\n"), std::string::npos) << same.out;
}

// An import replaces var.xml, keeping the table it replaced; history lists
// it with what it changed, and restore brings it back.
TEST_F(HistoryCliTest, ImportHistoryAndRestore) {
  const fs::path dir = project("p", {});
  fs::remove(dir / "var.xml");
  const std::string one = (temp_ / "one.csv").string();
  const std::string two = (temp_ / "two.csv").string();
  test::write_file(one, Csv_Header + csv_row(256, 7));
  test::write_file(two, Csv_Header + csv_row(256, 7) + csv_row(257, 9));
  const std::string none = "No earlier versions are kept for this project yet.\n";

  EXPECT_EQ(run({"history", dir.string()}).out, none);
  ASSERT_EQ(run({"import", dir.string(), "--table", "read", one}).exit_code, 0);
  const std::string first = test::read_file(dir / "var.xml");
  const test::CliRun nothing_yet = run({"history", dir.string()});
  EXPECT_EQ(nothing_yet.exit_code, 0);
  EXPECT_EQ(nothing_yet.out, none);

  ASSERT_EQ(run({"import", dir.string(), "--table", "read", two}).exit_code, 0);
  const std::string second = test::read_file(dir / "var.xml");
  const test::CliRun listed = run({"history", dir.string()});
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  std::vector<std::string> lines = lines_of(listed.out);
  ASSERT_EQ(lines.size(), 1u) << listed.out;
  const HistoryLine version = history_line(lines[0]);
  EXPECT_TRUE(std::regex_match(version.id, std::regex(R"(\d{6}_\d{8}T\d{6}\.\d{3}Z_var\.xml)"))) << version.id;
  EXPECT_TRUE(std::regex_match(version.time, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << version.time;
  EXPECT_EQ(version.file, "var.xml");
  const std::string one_added = "Rows: 1 added, 0 removed, 0 changed; image: 1 added, 0 removed, 0 changed, 0 moved";
  EXPECT_EQ(version.brief, one_added);

  // FILE picks one file's versions.
  EXPECT_EQ(run({"history", dir.string(), "var.xml"}).out, listed.out);
  EXPECT_EQ(run({"history", dir.string(), "ParGen.xml"}).out, none);

  const test::CliRun restored = run({"restore", dir.string(), version.id});
  EXPECT_EQ(restored.exit_code, 0) << restored.err;
  EXPECT_EQ(restored.out, "var.xml restored from " + version.id + "\n");
  EXPECT_EQ(test::read_file(dir / "var.xml"), first);

  // The table the restore replaced is a version too, and restoring it
  // undoes the restore.
  lines = lines_of(run({"history", dir.string()}).out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(history_line(lines[0]).id, version.id);
  EXPECT_EQ(history_line(lines[0]).brief, one_added);
  // Said as a restore, of the version the first line names.
  const HistoryLine replaced = history_line(lines[1]);
  EXPECT_EQ(replaced.brief, "Restored the version from before the save of " + version.time +
                                "; Rows: 0 added, 1 removed, 0 changed; image: 0 added, 1 removed, 0 changed, 0 moved");
  ASSERT_EQ(run({"restore", dir.string(), replaced.id}).exit_code, 0);
  EXPECT_EQ(test::read_file(dir / "var.xml"), second);
}

TEST_F(HistoryCliTest, HistoryAndRestoreRefuseWhatTheyCannotName) {
  const fs::path dir = project("p", Before_Rows);
  const std::string kept = import_once(dir);
  const std::string current = test::read_file(dir / "var.xml");
  const std::string csv = (temp_ / "one.csv").string();
  ASSERT_TRUE(fs::exists(dir / "history" / kept)) << kept;

  const std::string folder = dir.string();
  const std::string file = (dir / "var.xml").string();
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"history without a project", {"history"}},
      {"history of a file", {"history", file}},
      {"history of a file not kept", {"history", folder, "bank.bin"}},
      {"history with too much", {"history", folder, "var.xml", "x"}},
      {"restore without a version", {"restore", folder}},
      {"restore in a file", {"restore", file, kept}},
      {"restore of a version not kept", {"restore", folder, "20000101T000000.000Z_var.xml"}},
      {"restore of a path", {"restore", folder, "../var.xml"}},
      {"restore of a path into the history", {"restore", folder, "history/" + kept}},
      {"restore with too much", {"restore", folder, kept, kept}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::CliRun result = run(c.args);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err, "");
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
  }
  EXPECT_EQ(lines_of(run({"history", folder}).out).size(), 1u);
}

// The import says that the history stopped it, not that the table file
// could not be written: the table file was never tried.
TEST_F(HistoryCliTest, AnImportTheHistoryStopsSaysSo) {
  const fs::path dir = project("p", Before_Rows);
  const std::string current = test::read_file(dir / "var.xml");
  test::write_file(dir / "history", "a file where the folder would be");
  const std::string csv = (temp_ / "one.csv").string();
  test::write_file(csv, Csv_Header + csv_row(300, 7));

  const test::CliRun imported = run({"import", dir.string(), "--table", "read", csv});
  EXPECT_EQ(imported.exit_code, 1);
  EXPECT_EQ(imported.err.rfind("sw48230-cli: The previous version could not be kept in the project's history, so "
                               "nothing was saved: " +
                                   (dir / "history").string(),
                               0),
            0u)
      << imported.err;
  EXPECT_EQ(test::read_file(dir / "var.xml"), current);
}

// Another program saving the project keeps its lock (here the test):
// import and restore wait for it, then give up and say so, the project
// unchanged; once the lock is free the same import works.
TEST_F(HistoryCliTest, AnImportOrRestoreWhileAnotherProgramSavesSaysSo) {
  const fs::path dir = project("p", Before_Rows);
  const std::string kept = import_once(dir);
  const std::string current = test::read_file(dir / "var.xml");
  const std::string csv = (temp_ / "two.csv").string();
  test::write_file(csv, Csv_Header + csv_row(300, 7));
  const std::string busy = "sw48230-cli: Another program is saving this project, so nothing was saved; try again "
                           "once it has finished: " +
                           dir.string() + "\n";
  {
    const Result<ProjectLock> held = Lock_Project(dir);
    ASSERT_TRUE(held);
    for (const auto& args : {std::vector<std::string>{"import", dir.string(), "--table", "read", csv},
                             std::vector<std::string>{"restore", dir.string(), kept}}) {
      SCOPED_TRACE(args[0]);
      const test::CliRun refused = run(args);
      EXPECT_EQ(refused.exit_code, 1);
      EXPECT_EQ(refused.out, "");
      EXPECT_EQ(refused.err, busy);
      EXPECT_EQ(test::read_file(dir / "var.xml"), current);
      EXPECT_EQ(lines_of(run({"history", dir.string()}).out).size(), 1u);
    }
  }
  EXPECT_EQ(run({"import", dir.string(), "--table", "read", csv}).exit_code, 0);
  EXPECT_NE(test::read_file(dir / "var.xml"), current);
}

#ifndef _WIN32
// A version that cannot be kept stops both the import and the restore: the
// project stays as it was.
TEST_F(HistoryCliTest, AHistoryThatCannotBeWrittenChangesNothing) {
  for (const auto fault : {test::UnwritableFolder::Fault::Read_Only, test::UnwritableFolder::Fault::Full}) {
    SCOPED_TRACE(fault == test::UnwritableFolder::Fault::Full ? "full" : "read-only");
    const fs::path dir = project(fault == test::UnwritableFolder::Fault::Full ? "full" : "read-only", Before_Rows);
    const std::string kept = import_once(dir);
    const std::string current = test::read_file(dir / "var.xml");
    const std::string csv = (temp_ / "one.csv").string();
    const test::UnwritableFolder unwritable(dir / "history", fault);
    if (!unwritable.error().empty()) GTEST_SKIP() << unwritable.error();

    const test::CliRun restored = run({"restore", dir.string(), kept});
    EXPECT_EQ(restored.exit_code, 1);
    EXPECT_EQ(restored.err.rfind("sw48230-cli: The previous version could not be kept in the project's history, so "
                                 "nothing was saved:",
                                 0),
              0u)
        << restored.err;
    EXPECT_EQ(restored.out, "");
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);

    test::write_file(csv, Csv_Header + csv_row(300, 7));
    const test::CliRun imported = run({"import", dir.string(), "--table", "read", csv});
    EXPECT_EQ(imported.exit_code, 1);
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
  }
}
#endif

// The clock set back after versions were stamped later than now (it was
// ahead, or the versions come from another PC): each import keeps what it
// replaced as the newest version, stamped as it was saved.
TEST_F(HistoryCliTest, ImportsAfterTheClockWasSetBackKeepWhatTheyReplaced) {
  const fs::path dir = project("p", Before_Rows);
  fs::create_directory(dir / "history");
  for (int i = 0; i < 50; ++i) {
    const std::string stamp = "20991211T1430" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".000Z";
    test::write_file(dir / "history" / (stamp + "_var.xml"), "<R/>");
  }
  std::vector<std::string> replaced;
  for (int address = 20; address < 22; ++address) {
    replaced.push_back(test::read_file(dir / "var.xml"));
    const std::string csv = (temp_ / "one.csv").string();
    test::write_file(csv, Csv_Header + csv_row(256, address));
    const test::CliRun imported = run({"import", dir.string(), "--table", "read", csv});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
  }
  const test::CliRun listed = run({"history", dir.string()});
  EXPECT_EQ(listed.err, "");
  const std::vector<std::string> lines = lines_of(listed.out);
  ASSERT_EQ(lines.size(), 50u);
  for (std::size_t k = 0; k < replaced.size(); ++k) {
    const HistoryLine line = history_line(lines[48 + k]);
    EXPECT_EQ(line.id.substr(0, 7), "00000" + std::to_string(k + 1) + "_") << line.id;
    EXPECT_NE(line.id.substr(7, 4), "2099");
    EXPECT_EQ(test::read_file(dir / "history" / line.id), replaced[k]);
  }
  // The oldest two of the versions from the future went.
  EXPECT_EQ(history_line(lines[0]).id, "20991211T143002.000Z_var.xml");
}

// Two import loops on one project at once, as two scripts or a script and
// a screen: every table an import replaced is in exactly one version.
TEST_F(HistoryCliTest, TwoImportLoopsAtOnceKeepEveryReplacedTable) {
  const fs::path dir = project("p", Before_Rows);
  constexpr int Imports_Each = 12;
  std::vector<std::string> csvs[2];
  for (int loop = 0; loop < 2; ++loop) {
    for (int i = 0; i < Imports_Each; ++i) {
      const int address = 100 + loop * Imports_Each + i;
      const std::string csv = (temp_ / ("import-" + std::to_string(address) + ".csv")).string();
      test::write_file(csv, Csv_Header + csv_row(256, address));
      csvs[loop].push_back(csv);
    }
  }
  // Every table var.xml held: the first, and each import's as the tool
  // writes it, found by importing alone into a project of the same settings.
  std::vector<std::string> tables{test::read_file(dir / "var.xml")};
  const fs::path alone = project("alone", {});
  for (const auto& loop_csvs : csvs) {
    for (const std::string& csv : loop_csvs) {
      ASSERT_EQ(run({"import", alone.string(), "--table", "read", csv}).exit_code, 0);
      tables.push_back(test::read_file(alone / "var.xml"));
    }
  }
  std::vector<int> failed_imports(2, 0);
  std::vector<std::function<void()>> loops;
  for (int loop = 0; loop < 2; ++loop) {
    loops.emplace_back([&, loop] {
      for (const std::string& csv : csvs[loop]) {
        if (run({"import", dir.string(), "--table", "read", csv}).exit_code != 0) ++failed_imports[loop];
      }
    });
  }
  test::run_together(loops);
  EXPECT_EQ(failed_imports, (std::vector<int>{0, 0}));

  const std::string current = test::read_file(dir / "var.xml");
  std::vector<std::string> replaced;
  for (const std::string& table : tables) {
    if (table != current) replaced.push_back(table);
  }
  ASSERT_EQ(replaced.size(), static_cast<std::size_t>(2 * Imports_Each));
  const test::KeptTally tally = test::tally_kept(dir / "history", replaced);
  EXPECT_TRUE(tally.each_once(replaced.size()))
      << tally.lost.size() << " lost, " << tally.doubled.size() << " kept twice, " << tally.files << " versions";
}

// A version that is there but that var.xml's reader refuses is listed, as
// it cannot be compared, but not restored: check would refuse the project.
TEST_F(HistoryCliTest, RestoreRefusesAVersionTheProjectCannotRead) {
  const fs::path dir = project("p", Before_Rows);
  const std::string current = test::read_file(dir / "var.xml");
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"truncated", "<R><row Enable=\"Y\" COB="},
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10)},
  };
  fs::create_directory(dir / "history");
  int second = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Named as before versions were numbered, which is read all the same.
    const std::string id = "20261211T14300" + std::to_string(second++) + ".000Z_var.xml";
    const fs::path version = dir / "history" / id;
    test::write_file(version, c.content);
    const test::CliRun listed = run({"history", dir.string()});
    EXPECT_NE(listed.out.find(id + "  "), std::string::npos) << listed.out;

    const test::CliRun restored = run({"restore", dir.string(), id});
    EXPECT_EQ(restored.exit_code, 1);
    EXPECT_EQ(restored.out, "");
    // The reason var.xml's reader gives.
    const std::string reason = parse_xml_file_bytes(c.content, "var.xml").failure().reason;
    EXPECT_EQ(restored.err, "sw48230-cli: The version was not restored, as it does not read as var.xml: " +
                                version.string() + ": " + reason + "\n");
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
    EXPECT_EQ(run({"check", dir.string()}).exit_code, 0);
  }
}

// What is no version is named after the versions, on standard error, and a
// restore of it says why it is refused; a link is never followed.
TEST_F(HistoryCliTest, HistoryNamesWhatItLeavesOutAndRestoreRefusesIt) {
  const fs::path dir = project("p", Before_Rows);
  const std::string kept = import_once(dir);
  const std::string current = test::read_file(dir / "var.xml");
  test::write_file(temp_ / "outside.xml", test::read_file(dir / "history" / kept));
  test::write_file(dir / "history" / "notes.txt", "mine");
  // Named as versions, one numbered, one as before versions were numbered.
  fs::create_directory(dir / "history" / "000007_20261211T143000.000Z_var.xml");
  std::vector<std::string> left_out{"000007_20261211T143000.000Z_var.xml: a folder"};
#ifndef _WIN32
  const std::string link = "20261211T143009.000Z_var.xml";
  fs::create_symlink(temp_ / "outside.xml", dir / "history" / link);
  left_out.push_back(link + ": a symbolic link, which is never followed");
#endif
  left_out.push_back("notes.txt: not named as a kept version");

  const test::CliRun listed = run({"history", dir.string()});
  EXPECT_EQ(listed.exit_code, 0);
  ASSERT_EQ(lines_of(listed.out).size(), 1u) << listed.out;
  EXPECT_EQ(history_line(lines_of(listed.out)[0]).id, kept);
  std::string expected_err = "Left out of the list, as they are not versions the program kept:\n";
  for (const std::string& line : left_out) expected_err += "  " + line + "\n";
  EXPECT_EQ(listed.err, expected_err);
  // Given a file, only what is named as its versions.
  const test::CliRun of_var = run({"history", dir.string(), "var.xml"});
  EXPECT_EQ(of_var.out, listed.out);
  EXPECT_EQ(of_var.err.find("notes.txt"), std::string::npos) << of_var.err;
  const test::CliRun of_pargen = run({"history", dir.string(), "ParGen.xml"});
  EXPECT_EQ(of_pargen.out, "No earlier versions are kept for this project yet.\n");
  EXPECT_EQ(of_pargen.err, "");

  for (const std::string& line : left_out) {
    const std::string name = line.substr(0, line.find(": "));
    SCOPED_TRACE(name);
    const test::CliRun restored = run({"restore", dir.string(), name});
    EXPECT_EQ(restored.exit_code, 1);
    EXPECT_EQ(restored.err, "sw48230-cli: The version could not be restored: " + (dir / "history" / name).string() +
                                line.substr(line.find(": ")) + "\n");
    EXPECT_EQ(test::read_file(dir / "var.xml"), current);
  }
  EXPECT_EQ(test::read_file(temp_ / "outside.xml"), test::read_file(dir / "history" / kept));
}

}  // namespace
}  // namespace sw48230
