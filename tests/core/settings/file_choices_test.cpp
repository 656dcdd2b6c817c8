#include "core/settings/file_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/common/paths.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Each kind keeps its own folder; a folder that is gone, or a file where a
// folder was, is forgotten for the dialog's own start.
TEST(FileChoices, TheFolderLastPickedWhileItIsOne) {
  TempDir dir;
  const fs::path project = dir / "PROJECTS" / "Plant1";
  const fs::path exports = dir / "exports \xC3\xA4";
  const fs::path records = dir / "records";
  for (const fs::path& folder : {project, exports, records}) fs::create_directories(folder);

  FileChoices choices;
  EXPECT_EQ(Remembered_Folder(choices, FileKind::Csv), std::nullopt);
  Remember_Folder(choices, FileKind::Csv, exports / "var.csv", project);
  Remember_Folder(choices, FileKind::Record, records / "var-watch.csv", project / "records");
  EXPECT_EQ(Remembered_Folder(choices, FileKind::Csv), exports);
  EXPECT_EQ(Remembered_Folder(choices, FileKind::Record), records);
  EXPECT_EQ(choices.folders[0], path_to_utf8(exports));

  fs::remove(exports);
  EXPECT_EQ(Remembered_Folder(choices, FileKind::Csv), std::nullopt);
  fs::remove(records);
  test::write_file(records, "a file now");
  EXPECT_EQ(Remembered_Folder(choices, FileKind::Record), std::nullopt);
}

// A file picked where the dialog opens by itself leaves it to follow the
// project that is open: the next project's dialog opens in its own folder.
TEST(FileChoices, AFilePickedWhereTheDialogOpensByItselfForgetsTheFolder) {
  TempDir dir;
  const fs::path project = dir / "PROJECTS" / "Plant1";
  const fs::path exports = dir / "exports";
  fs::create_directories(project);
  fs::create_directories(exports);

  FileChoices choices;
  Remember_Folder(choices, FileKind::Csv, exports / "a.csv", project);
  Remember_Folder(choices, FileKind::Csv, project / "." / "var.csv", project);
  EXPECT_EQ(Remembered_Folder(choices, FileKind::Csv), std::nullopt);
  EXPECT_EQ(choices, FileChoices{});
}

}  // namespace
}  // namespace sw48230
