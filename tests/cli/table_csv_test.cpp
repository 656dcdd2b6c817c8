/*
 * Runs the command-line tool as a separate process against a project folder made fresh for each
 * test, exporting and importing its request tables as CSV. The fixture puts only ParGen.xml in the
 * folder; each test writes var.xml (the "read" table) or var2.xml (the "write" table) with
 * table_document, runs the tool through cli, and compares the exit code, the standard output, the
 * errors and the files afterwards. Exit code 0 is success, 1 is refused data or an unreadable
 * input or project, and 2 is a malformed command line. Every failing import is expected to leave
 * the table file byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "core/commsettings/comm_settings.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using test::screen_row;
using test::setting_row;
using Rows = std::vector<test::TableRow>;

// The column row that export writes, CRLF-ended; expected outputs are this plus data rows, and the
// semicolon cases derive their header from it by replacing every comma.
const std::string Header =
    "Enable,COB,CAN_Type,IP_Add_B1,IP_Add_B2,IP_Add_B3,IP_Add_B4,Port,ID_Modbus,Type,Address_Word,Quantity,"
    "PollTime,MaxError,Swap,Mnemonic\r\n";

class TableCsvTest : public ::testing::Test {
 protected:
  // The project holds only ParGen.xml at first, so each test adds exactly the table files it
  // needs.
  TableCsvTest() {
    fs::create_directory(project_);
    CommSettings settings;
    settings.Device_Type = 1;
    test::write_file(project_ / "ParGen.xml", ParGen_Document(settings));
  }

  // Each run's captured output files go in the temporary folder, beside the project and not inside
  // it, so they never appear among the project's files.
  test::CliRun cli(const std::vector<std::string>& args) { return test::run_cli(temp_.path(), args); }

  test::TempDir temp_;
  // temp_ is declared before these two, so it is constructed first; project_ and dir_ depend on
  // it, and reordering the members would build them from an unconstructed TempDir.
  fs::path project_ = temp_ / "project";
  std::string dir_ = project_.string();
};

TEST_F(TableCsvTest, ExportToStandardOutputOrAFile) {
  // The mnemonic holds a comma and quotes, so export must quote the field and double each inner
  // quote: valve, "main" becomes "valve, ""main""".
  test::write_file(project_ / "var2.xml",
                   test::table_document(Rows{setting_row().set("Mnemonic", "valve, \"main\"").set("Type", "0")}));
  // With no file argument the CSV goes to standard output.
  const test::CliRun run = cli({"export", dir_, "--table", "write"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The same three bytes lead every export, whether to standard output or to a file.
  EXPECT_EQ(run.out, "\xEF\xBB\xBF" + Header +
                         "Y,256,CAN 2.0A (11 bits),192,168,0,11,502,1,0,7,1,100,0,N,\"valve, \"\"main\"\"\"\r\n");
  EXPECT_EQ(run.err, "");

  const std::string file = (temp_ / "read.csv").string();
  // Options may come before the folder, and the file is the last plain argument; nothing then goes
  // to standard output.
  const test::CliRun to_file = cli({"export", "--table", "read", dir_, file});
  EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  // An empty table exports as the header alone.
  EXPECT_EQ(test::read_file(file), "\xEF\xBB\xBF" + Header);
}

// Commas unless told, so that scripts written before the choice keep their
// files; a field holding either separator is quoted.
TEST_F(TableCsvTest, ExportSeparatesAsAsked) {
  // The mnemonic holds both separators, so it is quoted whichever separator is chosen.
  test::write_file(project_ / "var2.xml",
                   test::table_document(Rows{setting_row().set("Mnemonic", "a;b, c").set("Type", "0")}));
  std::string semicolons = Header;
  std::replace(semicolons.begin(), semicolons.end(), ',', ';');
  const struct {
    std::vector<std::string> options;
    std::string csv;
  } cases[] = {
      {{}, Header + "Y,256,CAN 2.0A (11 bits),192,168,0,11,502,1,0,7,1,100,0,N,\"a;b, c\"\r\n"},
      {{"--separator", "comma"}, Header + "Y,256,CAN 2.0A (11 bits),192,168,0,11,502,1,0,7,1,100,0,N,\"a;b, c\"\r\n"},
      {{"--separator", "semicolon"},
       semicolons + "Y;256;CAN 2.0A (11 bits);192;168;0;11;502;1;0;7;1;100;0;N;\"a;b, c\"\r\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", dir_, "--table", "write"};
    // The options go right after "export", before the folder, so their position is tested too.
    args.insert(args.begin() + 1, c.options.begin(), c.options.end());
    SCOPED_TRACE(c.options.empty() ? "default" : c.options.back());
    const test::CliRun run = cli(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "\xEF\xBB\xBF" + c.csv);
  }

  // An unknown separator is a command-line error, exit code 2, and the message quotes the value
  // given.
  const test::CliRun wrong = cli({"export", dir_, "--table", "write", "--separator", "tab"});
  EXPECT_EQ(wrong.exit_code, 2);
  EXPECT_NE(wrong.err.find("--separator takes comma or semicolon, not \"tab\""), std::string::npos) << wrong.err;
  EXPECT_EQ(wrong.out, "");
}

TEST_F(TableCsvTest, ImportReplacesTheTableAndExportGivesItBack) {
  // The rows test a round trip: a mnemonic with CRLF, a separator and a non-ASCII character, a row
  // with a non-numeric COB and an empty Type, and a row with a differently written COB and the
  // other CAN type; import must give them back byte for byte.
  const std::string original = test::table_document(Rows{
      screen_row().set("Mnemonic", "line 1\r\nline 2; °C"),
      screen_row().set("Enable", "N").set("COB", "bad").set("Type", ""),
      screen_row().set("COB", "$1FF").set("CAN_Type", "CAN 2.0B (29 bits)"),
  });
  test::write_file(project_ / "var.xml", original);
  const std::string csv = (temp_ / "table.csv").string();
  ASSERT_EQ(cli({"export", dir_, "--table", "read", csv}).exit_code, 0);
  // The table is overwritten with a different one first, so the final comparison proves the import
  // replaced it.
  test::write_file(project_ / "var.xml", test::table_document(Rows{screen_row()}));

  const test::CliRun run = cli({"import", dir_, "--table", "read", csv});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // The count covers every row of the CSV.
  EXPECT_EQ(run.out, "var.xml: 3 requests imported from " + csv + "\n");
  EXPECT_EQ(test::read_file(project_ / "var.xml"), original);
}

TEST_F(TableCsvTest, AFailingImportListsEveryLineAndChangesNothing) {
  const std::string before = test::table_document(Rows{setting_row()});
  test::write_file(project_ / "var2.xml", before);
  const std::string csv = (temp_ / "bad.csv").string();
  test::write_file(csv,
                   "COB;Type;IP_Add_B1;IP_Add_B2;IP_Add_B3;IP_Add_B4;ID_Modbus;Address_Word;Quantity;CAN_Type;Port\n"
                   "1;1;10;0;0;1;1;0;5;CAN 2.0A (11 bits);502\n"
                   "2;1;10;0;0;1;1;0;4;CAN 2.0A (11 bits);502\n"
                   "3;1;10;0;0;1;1;0;4;CAN 2.0A (11 bits)\n"
                   "4;1;10;0;0;1;1;0;4;;502\n");
  const test::CliRun run = cli({"import", dir_, "--table", "write", csv});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, csv + ": CSV line 2, column Quantity!! NPoint must be between 1 and 4\n" +  //
                         csv + ": CSV line 4!! The line has fewer fields than the first line has columns\n" +
                         csv + ": CSV line 5, column CAN_Type!! CAN Type must be selected\n");
  // The summary goes to the errors, prefixed by the program's name.
  EXPECT_EQ(run.err, "sw48230-cli: " + csv + ": nothing imported, var2.xml is unchanged\n");
  EXPECT_EQ(test::read_file(project_ / "var2.xml"), before);

  const test::CliRun missing = cli({"import", dir_, "--table", "write", (temp_ / "none.csv").string()});
  EXPECT_EQ(missing.exit_code, 1);
  // The system's reason varies by platform, so only the prefix is compared: rfind at position 0
  // returns 0 only when out starts with it.
  EXPECT_EQ(missing.out.rfind((temp_ / "none.csv").string() + ": !! The file cannot be read: ", 0), 0u) << missing.out;
  EXPECT_EQ(test::read_file(project_ / "var2.xml"), before);
}

// An import that would leave a project the readers refuse writes nothing:
// the line and column at fault are named, and the project still checks.
TEST_F(TableCsvTest, ValuesTheFileCannotHoldAreRefused) {
  const std::string before = test::table_document(Rows{screen_row()});
  // Every field up to Mnemonic, which the cases append; the Enable case swaps the leading Y for
  // its own word through substr(1).
  const std::string row = "Y,256,CAN 2.0A (11 bits),192,168,0,11,502,1,2,7,1,100,0,N,";
  const struct {
    const char* name;
    std::string line;
    std::string said;
  } cases[] = {
      {"a megabyte of tabs", row + std::string(1000000, '\t'),
       "CSV line 2, column Mnemonic!! The value has more characters than the column holds, at most 255"},
      {"escape", row + "pump \x1B[1m",
       "CSV line 2, column Mnemonic!! The value holds a character that a project file cannot store: U+001B"},
      {"U+0001 in the Cob-ID",
       "Y,\x01"
       "256,CAN 2.0A (11 bits),192,168,0,11,502,1,2,7,1,100,0,N,",
       "CSV line 2, column COB!! The value holds a character that a project file cannot store: U+0001"},
      {"a spreadsheet's own word for a tick", "WAHR" + row.substr(1),
       "CSV line 2, column Enable!! Y or N expected (TRUE, 1 and YES are read as Y; FALSE, 0 and NO as N)"},
  };
  const std::string csv = (temp_ / "bad.csv").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same var.xml, so a case that did write would fail the comparison
    // after it.
    test::write_file(project_ / "var.xml", before);
    test::write_file(csv, Header + c.line + "\r\n");
    const test::CliRun run = cli({"import", dir_, "--table", "read", csv});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, csv + ": " + c.said + "\n");
    EXPECT_EQ(test::read_file(project_ / "var.xml"), before);
    // The refused import leaves a project that check still accepts.
    EXPECT_EQ(cli({"check", dir_}).exit_code, 0);
  }
}

// A spreadsheet's "CSV" on a western Windows: Windows-1252, semicolons, CRLF,
// no byte order mark. The project keeps the text in UTF-8; a binary file is
// refused and changes nothing.
TEST_F(TableCsvTest, ImportsWhatASpreadsheetSavesOnWindows) {
  std::string semicolons = Header;
  std::replace(semicolons.begin(), semicolons.end(), ',', ';');
  const std::string csv = (temp_ / "excel.csv").string();
  // Semicolons, CRLF, no leading bytes, and a mnemonic in a single-byte encoding rather than
  // UTF-8.
  test::write_file(csv, semicolons + "Y;256;CAN 2.0A (11 bits);192;168;0;11;502;1;2;7;1;100;0;N;K\xFChler 80 \xB0" "C \x80\r\n");
  const test::CliRun run = cli({"import", dir_, "--table", "read", csv});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  // The same mnemonic as it must be stored in var.xml, in UTF-8.
  const std::string imported =
      test::table_document(Rows{screen_row().set("Mnemonic", "K\xC3\xBChler 80 \xC2\xB0" "C \xE2\x82\xAC")});
  EXPECT_EQ(test::read_file(project_ / "var.xml"), imported);

  test::write_file(csv, semicolons + "\x89PNG\r\n\x1A\n");
  const test::CliRun binary = cli({"import", dir_, "--table", "read", csv});
  EXPECT_EQ(binary.exit_code, 1);
  EXPECT_EQ(binary.out, csv + ": CSV line 3!! The file is not a text file\n");
  // var.xml still holds the previous import.
  EXPECT_EQ(test::read_file(project_ / "var.xml"), imported);
}

// TRUE in a spreadsheet's Enable column is a ticked row: it is checked and
// saved as Y, so that it reaches the image.
TEST_F(TableCsvTest, SpreadsheetTicksAreSavedAsTheTableWritesThem) {
  const std::string csv = (temp_ / "ticks.csv").string();
  test::write_file(csv, Header + "TRUE,256,CAN 2.0A (11 bits),192,168,0,11,502,1,2,7,1,100,0,0,\r\n" +
                            "true,4000,CAN 2.0A (11 bits),192,168,0,11,502,1,2,7,1,100,0,1,\r\n");
  const test::CliRun refused = cli({"import", dir_, "--table", "read", csv});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, csv + ": CSV line 3, column COB!! Cob-ID must be between 0 and 2047\n");

  // With the first row alone the import succeeds and the file equals the screen_row table, so TRUE
  // was stored as Y and Swap 0 as N.
  test::write_file(csv, Header + "TRUE,256,CAN 2.0A (11 bits),192,168,0,11,502,1,2,7,1,100,0,0,\r\n");
  const test::CliRun run = cli({"import", dir_, "--table", "read", csv});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(test::read_file(project_ / "var.xml"), test::table_document(Rows{screen_row()}));
}

TEST_F(TableCsvTest, AHeaderAloneEmptiesTheTableAndSaysSo) {
  test::write_file(project_ / "var2.xml", test::table_document(Rows{setting_row()}));
  const std::string csv = (temp_ / "header.csv").string();
  // The header with the leading bytes export writes, and no rows.
  test::write_file(csv, "\xEF\xBB\xBF" + Header);
  const test::CliRun run = cli({"import", dir_, "--table", "write", csv});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // An empty import is reported as emptying the table, not as zero requests imported.
  EXPECT_EQ(run.out, "var2.xml: emptied, " + csv + " holds no requests\n");
  EXPECT_EQ(test::read_file(project_ / "var2.xml"), test::table_document(Rows{}));
}

// A file written by hand with a character XML forbids loads, but its rows
// fail the checks, as typed text does on the screen.
TEST_F(TableCsvTest, CheckRefusesCharactersXmlForbids) {
  // The file loads, but check reports the control character in row 2 with exit code 1, and build
  // refuses the project too.
  test::write_file(project_ / "var.xml",
                   test::table_document(Rows{screen_row(), screen_row().set("Mnemonic", "\x1B")}));
  const test::CliRun run = cli({"check", dir_});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "var.xml: Error row 2!! Mnemonic holds a character that a project file cannot store: U+001B\n");
  EXPECT_EQ(cli({"build", dir_}).exit_code, 1);
}

TEST_F(TableCsvTest, WrongCommandLines) {
  // Each of these is refused as a usage error: no --table, no table name, an unknown one, --table
  // or --separator given twice (even with the same value), two output files, an import without a
  // file, --separator with no value or a capitalised one, and --separator on import.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"export", dir_},
           {"export", dir_, "--table"},
           {"export", dir_, "--table", "both"},
           {"export", dir_, "--table", "read", "--table", "write"},
           {"export", dir_, "--table", "read", "a.csv", "b.csv"},
           {"import", dir_, "--table", "read"},
           {"export", dir_, "--table", "read", "--separator"},
           {"export", dir_, "--table", "read", "--separator", "Semicolon"},
           {"export", dir_, "--table", "read", "--separator", "comma", "--separator", "comma"},
           {"import", dir_, "--table", "read", "--separator", "semicolon", "a.csv"},
       }) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(cli(args).exit_code, 2);
  }
  // A well-formed command line naming a missing project folder fails with 1, not 2.
  EXPECT_EQ(cli({"export", (temp_ / "none").string(), "--table", "read"}).exit_code, 1);
}

}  // namespace
}  // namespace sw48230
