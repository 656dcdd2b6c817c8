// The files the user names for sw48230-cli to write, `probe --watch --csv`
// and `export ... FILE`: what both refuse and why, and --replace.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/probe_project.h"
#include "cli/run_cli.h"
#include "core/app/user_output.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "support/output_targets.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;

class OutputRefusalTest : public test::ProbeProjectTest {
 protected:
  OutputRefusalTest() {
    write("var.xml", Rows{at_server(test::screen_row().set("Type", "2").set("Address_Word", "0"))});
  }

  test::CliRun record(const fs::path& file, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"probe", project_.string(), "--watch", "--count", "2", "--csv", file.string()};
    args.insert(args.end(), more.begin(), more.end());
    return test::run_cli(temp_.path(), args);
  }
  test::CliRun export_to(const fs::path& file, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"export", project_.string(), "--table", "read", file.string()};
    args.insert(args.end(), more.begin(), more.end());
    return test::run_cli(temp_.path(), args);
  }
};

std::string said(const Failure& failure) {
  std::string line = "sw48230-cli: " + Failure_Message(English_Messages(), failure);
  if (Is_Existing_Output(failure)) line += "; add --replace to replace it";
  return line + "\n";
}

// A record or an export to a managed file, a link, a FIFO, a device...
// are refused before anything is sent or written, with the reason.
TEST_F(OutputRefusalTest, BothCommandsRefuseEveryTargetTheyMustNotWrite) {
  const test::TempDir dir;
  const test::OutputTargets targets(dir.path());
  ASSERT_EQ(targets.problems(), std::vector<std::string>{});
  for (const test::OutputTarget& target : targets.all()) {
    SCOPED_TRACE(target.name);
    std::vector<std::pair<const char*, test::CliRun>> runs{{"probe --watch --csv", record(target.path)},
                                                           {"export", export_to(target.path)}};
    if (!Is_Existing_Output(target.refused)) runs.emplace_back("export --replace", export_to(target.path, {"--replace"}));
    for (const auto& [command, run] : runs) {
      SCOPED_TRACE(command);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, said(target.refused));
    }
    EXPECT_EQ(targets.changes(target), std::vector<std::string>{});
  }
  EXPECT_TRUE(server_.functions_received().empty());
}

// An existing file is replaced only with --replace, by a new file: a hard
// link to the old one keeps the old bytes.
TEST_F(OutputRefusalTest, AnExistingFileIsReplacedOnlyWithReplace) {
  const fs::path file = temp_ / "out.csv";
  const fs::path link = temp_ / "link-to-out.csv";
  for (const bool probe : {false, true}) {
    SCOPED_TRACE(probe ? "probe" : "export");
    fs::remove(link);
    test::write_file(file, "old");
    fs::create_hard_link(file, link);
    const test::CliRun refused = probe ? record(file) : export_to(file);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.err, "sw48230-cli: " + file.string() + ": exists already; add --replace to replace it\n");
    EXPECT_EQ(test::read_file(file), "old");

    const test::CliRun replaced = probe ? record(file, {"--replace"}) : export_to(file, {"--replace"});
    EXPECT_EQ(replaced.exit_code, 0) << replaced.err;
    EXPECT_EQ(replaced.err, "");
    const std::string content = test::read_file(file);
    EXPECT_EQ(content.rfind(probe ? "\xEF\xBB\xBF" "time,table,row" : "\xEF\xBB\xBF" "Enable,COB", 0), 0u) << content;
    EXPECT_EQ(test::read_file(link), "old");
  }
}

TEST_F(OutputRefusalTest, ReplaceGoesWithAFile) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"export", project_.string(), "--table", "read", "--replace"},
           {"probe", project_.string(), "--watch", "--replace"},
           {"probe", project_.string(), "--replace"},
       }) {
    SCOPED_TRACE(args.back());
    const test::CliRun run = test::run_cli(temp_.path(), args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("--replace goes with"), std::string::npos) << run.err;
  }
}

#ifndef _WIN32

// A disk that is full says so; an export leaves the old file, a
// record stops the watch keeping the lines it had.
TEST_F(OutputRefusalTest, AFullDiskIsSaidWithItsReason) {
  const fs::path disk = temp_ / "disk";
  fs::create_directory(disk);
  test::SmallTmpfs tmpfs(disk, 64 * 1024);
  if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();
  const std::string full = std::make_error_code(std::errc::no_space_on_device).message();
  test::write_file(disk / "out.csv", "old");
  tmpfs.fill();

  const test::CliRun exported = export_to(disk / "out.csv", {"--replace"});
  EXPECT_EQ(exported.exit_code, 1);
  EXPECT_EQ(exported.err, "sw48230-cli: " + (disk / "out.csv").string() + " cannot be written: " + full + "\n");
  EXPECT_EQ(test::read_file(disk / "out.csv"), "old");

  // Room for the header and some lines, not for a watch without end; eight
  // rows fill it within a second.
  Rows rows;
  for (int cob = 256; cob < 264; ++cob) {
    rows.push_back(at_server(test::screen_row().set("COB", std::to_string(cob)).set("Type", "2")));
  }
  write("var.xml", rows);
  fs::remove(disk / "filler");
  test::write_file(disk / "filler", std::string(52 * 1024, 'f'));
  const test::CliRun recorded =
      test::run_cli(temp_.path(), {"probe", project_.string(), "--watch", "--csv", (disk / "watch.csv").string()});
  EXPECT_EQ(recorded.exit_code, 1);
  EXPECT_NE(recorded.err.find("sw48230-cli: " + (disk / "watch.csv").string() + " cannot be written: " + full +
                              "; the watch was stopped\n"),
            std::string::npos)
      << recorded.err;
  EXPECT_NE(recorded.out.find("watched 8 rows:"), std::string::npos) << recorded.out;
  EXPECT_EQ(test::read_file(disk / "watch.csv").rfind("\xEF\xBB\xBFtime,table,row,cob_id,cob_id_hex,", 0), 0u);
}

#endif

}  // namespace
}  // namespace sw48230
