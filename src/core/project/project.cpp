/*
 * Builds the paths of a project's files, reads the settings file and one file per table kind into
 * one Project value, and derives changed copies of that value without touching disk.
 * With_File_Content and File_Read_Failure together tell whether some bytes would load as a given
 * project file. The saves hand Save_Keeping_History the exact document they will write, so an
 * unchanged file keeps no version, and the write itself runs inside its callback, after the old
 * content is kept.
 */
#include "core/project/project.h"

#include <utility>

#include "core/project/project_history.h"

namespace sw48230 {

std::filesystem::path ParGen_Path(const std::filesystem::path& project_dir) { return project_dir / ParGen_File_Name; }

std::filesystem::path Table_Path(const std::filesystem::path& project_dir, const TableKind& kind) {
  return project_dir / kind.file_name;
}

std::filesystem::path Bin_Path(const std::filesystem::path& project_dir) { return project_dir / Bin_Folder_Name; }

Project Load_Project(const std::filesystem::path& project_dir) {
  Project project;
  project.dir = project_dir;
  project.settings = Read_ParGen_File(ParGen_Path(project_dir));
  for (const TableKind* kind : Table_Kinds()) project.table(*kind) = Read_Requests_File(Table_Path(project_dir, *kind));
  return project;
}

Project With_File_Content(Project project, std::string_view file, const Result<std::string>& bytes) {
  // A failed read is stored as its failure with empty content, which is what File_Read_Failure
  // later reports for this file.
  if (file == ParGen_File_Name) project.settings = bytes ? Parse_ParGen_File(*bytes) : ParGenFile{bytes.failure(), {}};
  // Every kind is compared, so a name that is neither the settings file nor any table's file
  // leaves the project unchanged.
  for (const TableKind* kind : Table_Kinds()) {
    if (file != kind->file_name) continue;
    project.table(*kind) =
        bytes ? Parse_Requests_File(*bytes, kind->file_name) : RequestsFile{kind->file_name, bytes.failure(), {}};
  }
  return project;
}

std::optional<Failure> File_Read_Failure(const Project& project, std::string_view file) {
  // The failure is empty when the file was read, so a readable settings file gives none here.
  if (file == ParGen_File_Name) return project.settings.failure;
  for (const TableKind* kind : Table_Kinds()) {
    if (file == kind->file_name) return project.table(*kind).failure;
  }
  return std::nullopt;
}

Result<RequestLoad> Load_Table(const Project& project, const TableKind& kind, RequestTable& table) {
  return Load_Requests(kind, project.table(kind), project.table_context(), table);
}

Project With_Table(Project project, const TableKind& kind, const RequestTable& table) {
  // Only the in-memory part is replaced; nothing is written until Save_Table.
  project.table(kind) = Requests_File_Of(kind, table);
  return project;
}

std::optional<Failure> Save_Settings(const std::filesystem::path& project_dir, const CommSettings& settings,
                                     WallTime now) {
  // The lambda captures by reference; this is sound because Save_Keeping_History calls it before
  // returning, while the project is locked.
  return Save_Keeping_History(project_dir, ParGen_File_Name, ParGen_Document(settings), now,
                              [&] { return Save_Comm_Settings(ParGen_Path(project_dir), settings); });
}

std::optional<Failure> Save_Table(const std::filesystem::path& project_dir, const TableKind& kind,
                                  const RequestTable& table, WallTime now) {
  return Save_Keeping_History(project_dir, kind.file_name, Requests_Document(kind, table), now,
                              [&] { return Save_Requests(kind, Table_Path(project_dir, kind), table); });
}

}  // namespace sw48230
