// Every file the program writes, on a disk that is full or read-only: the
// save reports an error and the old file stays as it was. A writer added to
// the program gets a row here.

#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <optional>

#include "core/app/program_dir.h"
#include "core/app/user_output.h"
#include "core/common/user_messages.h"
#include "core/commsettings/comm_settings.h"
#include "core/image/image_build.h"
#include "core/probe/watch_record.h"
#include "core/project/project.h"
#include "core/project/project_history.h"
#include "core/settings/app_settings.h"
#include "core/tables/request_file.h"
#include "core/tables/table_kind.h"
#include "core/update/ethernet_update.h"
#include "core/update/handover_run.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;

struct Save {
  const char* name;
  fs::path file;  // relative to the disk
  std::function<std::optional<Failure>(const fs::path& disk)> run;
  // What the writer needs on the disk besides the old file, made while
  // there is room.
  std::function<void(const fs::path& disk)> prepare = {};
};

const WallTime Now = std::chrono::system_clock::now();

// Where the shipped languages come from: beside the disk, not on it.
fs::path shipped_of(const fs::path& disk) { return disk.parent_path() / "shipped"; }

std::optional<Failure> first_not_written(const LanguageRefresh& refresh) {
  if (refresh.not_written.empty()) return std::nullopt;
  return refresh.not_written.front();
}

std::vector<Save> saves() {
  RequestTable table;
  table.cell(1, Col_COB) = "100";
  table.cell(1, Col_IP) = "10.0.0.1";
  return {
      {"ParGen.xml", ParGen_File_Name,
       [](const fs::path& disk) { return Save_Comm_Settings(disk / ParGen_File_Name, CommSettings{}); }},
      {"var.xml", Read_Requests().file_name,
       [table](const fs::path& disk) {
         return Save_Requests(Read_Requests(), disk / Read_Requests().file_name, table);
       }},
      {"var2.xml", Write_Requests().file_name,
       [table](const fs::path& disk) {
         return Save_Requests(Write_Requests(), disk / Write_Requests().file_name, table);
       }},
      {"application settings", "Velstrom.xml",
       [](const fs::path& disk) { return Save_Setting(disk / "Velstrom.xml", AppSettings{}); }},
      {"Ethernet_Update.xml", "Ethernet_Update.xml",
       [](const fs::path& disk) {
         return Compile_XML_Parameter(disk, "192.168.0.10", UpdateChoices{}, disk / "MASTER", disk / "P");
       }},
      {"bank2.bin", fs::path("bin") / "bank2.bin",
       [](const fs::path& disk) {
         ImageBuffers buffers;
         buffers.bank2.assign(Bank2_Size, 7);
         buffers.bank2_project = disk;
         return Write_Image_Files(disk, buffers);
       }},
      // A confirmed save keeps the file it replaces in the history first.
      {"ParGen.xml and its history", ParGen_File_Name,
       [](const fs::path& disk) { return Save_Settings(disk, CommSettings{}, Now); }},
      {"var.xml and its history", Read_Requests().file_name,
       [table](const fs::path& disk) { return Save_Table(disk, Read_Requests(), table, Now); }},
      {"a restore", ParGen_File_Name,
       [](const fs::path& disk) { return Restore_Version(disk, "20260101T000000.000Z_ParGen.xml", Now); },
       [](const fs::path& disk) {
         fs::create_directory(History_Path(disk));
         test::write_file(History_Path(disk) / "20260101T000000.000Z_ParGen.xml", ParGen_Document(CommSettings{}));
       }},
      {"a CSV export over a file", "table.csv",
       [](const fs::path& disk) {
         return Write_User_Output(disk / "table.csv", "COB\r\n", OutputFile::Existing::Replace);
       }},
      {"a watch's record over a file", "watch.csv",
       [](const fs::path& disk) -> std::optional<Failure> {
         Result<OutputFile> file = Open_User_Output(disk / "watch.csv", OutputFile::Existing::Replace);
         if (!file) return file.failure();
         const WatchRecord record(std::move(*file), {}, CsvSeparator::Comma);
         return record.failure();
       }},
      // The image an updater is about to get, kept before it starts.
      {"a hand-over", fs::path("handed_over") / "handed_over.xml",
       [](const fs::path& disk) -> std::optional<Failure> {
         const Handover reviewed{ImageKind::Bank2, Bytes(Bank2_Size, 7), {}, false};
         const Result<PendingHandover> pending = Begin_Handover(disk, reviewed, Now, "Ethernet_Update.exe");
         if (!pending) return pending.failure();
         return std::nullopt;
       },
       [](const fs::path& disk) {
         fs::create_directories(disk / "bin");
         test::write_file(disk / "bin" / "bank2.bin", std::string(Bank2_Size, '\x07'));
       }},
      // A new release of a shipped language over the one installed before.
      {"install-languages", fs::path("LANGUAGE") / "Deutsch.lng",
       [](const fs::path& disk) {
         return first_not_written(Refresh_Shipped_Languages(shipped_of(disk), disk / "LANGUAGE"));
       },
       [](const fs::path& disk) {
         fs::create_directories(shipped_of(disk));
         test::write_file(shipped_of(disk) / "Deutsch.lng", "the old file");
         Refresh_Shipped_Languages(shipped_of(disk), disk / "LANGUAGE");
         test::write_file(shipped_of(disk) / "Deutsch.lng", "STR0 = Beginn\r\n");
       }},
  };
}

enum class Fault { Full, Read_Only };

void run_faulty_saves(Fault fault) {
  for (const Save& save : saves()) {
    SCOPED_TRACE(save.name);
    test::TempDir temp;
    const fs::path disk = temp / "disk";
    fs::create_directory(disk);
    test::SmallTmpfs tmpfs(disk, 256 * 1024);
    if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();

    fs::create_directories((disk / save.file).parent_path());
    const std::string old_content = "the old file";
    test::write_file(disk / save.file, old_content);
    // bank.bin is written before bank2.bin; give it its old file too.
    if (save.file.filename() == "bank2.bin") test::write_file(disk / "bin" / "bank.bin", old_content);
    if (save.prepare) save.prepare(disk);
    ASSERT_EQ(test::read_file(disk / save.file), old_content);

    if (fault == Fault::Full) {
      tmpfs.fill();
    } else {
      ASSERT_TRUE(tmpfs.make_read_only());
    }
    const std::optional<Failure> failure = save.run(disk);
    ASSERT_TRUE(failure.has_value()) << "the save reported success";
    EXPECT_FALSE(failure->reason.empty());
    // Said in the language of the screens, not in the system's words alone.
    EXPECT_EQ(failure->reason_text, fault == Fault::Full ? Msg_Reason_Disk_Full : Msg_Reason_Read_Only)
        << failure->reason;
    EXPECT_EQ(test::read_file(disk / save.file), old_content);
    for (const auto& entry : fs::directory_iterator(disk / save.file.parent_path())) {
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
    }
  }
}

TEST(SaveFaults, DiskFullKeepsEveryOldFile) { run_faulty_saves(Fault::Full); }

TEST(SaveFaults, ReadOnlyDiskKeepsEveryOldFile) { run_faulty_saves(Fault::Read_Only); }

}  // namespace
}  // namespace sw48230

#endif
