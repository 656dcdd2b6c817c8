/*
 * Checks that Read_Settings and Save_Setting carry AppSettings to an XML file and back. Reading
 * takes each item from its own section under any root element. An item falls back to its default
 * when it, its section or the whole file is missing or not well-formed, so one absent item never
 * hides the others. Writing produces the complete tree in a fixed order, and Save_Setting reports
 * a failed write by returning true. Expected values are built from the defaults with only their
 * differences applied, and whole structs are compared with operator==.
 */
#include "core/settings/app_settings.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/temp_dir.h"

namespace sw48230 {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

// A file as the program wrote it before the dialogs remembered anything.
constexpr const char* Earlier_Default_File =
    "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// The exact bytes written for default settings: no declaration and no whitespace, with every
// section in this order and the folder and separator elements left empty. Next to the earlier file
// it only adds the last two sections.
constexpr const char* Default_File =
    "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang>"
    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
    "<lastfolders><csv></csv><record></record></lastfolders>"
    "<lastcsv><separator></separator></lastcsv></Conf_Settings>";

// Starts from default-constructed settings, so each expected value below names only the fields
// that differ from the defaults.
AppSettings with(std::function<void(AppSettings&)> change) {
  AppSettings settings;
  change(settings);
  return settings;
}

TEST(AppSettings, ReadsEachItemOnItsOwnWithItsDefault) {
  const struct {
    const char* name;
    const char* content;
    AppSettings expected;
  } cases[] = {
      {"not well-formed", "<Conf_Settings><lastlang>", {}},
      {"empty file", "", {}},
      {"only a language", "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>",
       with([](AppSettings& s) { s.Language_Name = "Deutsch"; })},
      {"any root name",
       "<?xml version=\"1.0\"?><!-- c --><Other><lastproj><projectname>Plant1</projectname></lastproj></Other>",
       with([](AppSettings& s) { s.Project_Name = "Plant1"; })},
      {"texts kept unchanged, even empty",
       "<R><lastproj><projectname> Plant 1 </projectname></lastproj><lastipadd><ipaddress/></lastipadd>"
       "<lastlang><language></language></lastlang></R>",
       with([](AppSettings& s) {
         // Text is kept byte for byte, surrounding blanks included. An element that is present but
         // empty, even self-closed, yields an empty string rather than the default.
         s.Project_Name = " Plant 1 ";
         s.Last_IP_Address = "";
         s.Language_Name = "";
       })},
      {"only the exact text 1 is on",
       "<R><lastinternet><enable_internet>1</enable_internet><enable_update>yes</enable_update>"
       "<enable_jump_field_tables> 1</enable_jump_field_tables><Double_Click_Auto_Size>true"
       "</Double_Click_Auto_Size></lastinternet></R>",
       with([](AppSettings& s) { s.enable_internet = true; })},
      {"a missing flag does not hide the others",
       "<R><lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
       "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></R>",
       with([](AppSettings& s) { s.enable_internet = s.enable_update = s.Double_Click_Auto_Size = true; })},
      {"written before the dialogs remembered folders and a separator", Earlier_Default_File, {}},
      {"an earlier file with its own items",
       "<Conf_Settings><lastproj><projectname>Plant1</projectname></lastproj>"
       "<lastinternet><enable_update>1</enable_update></lastinternet></Conf_Settings>",
       with([](AppSettings& s) {
         s.Project_Name = "Plant1";
         s.enable_update = true;
       })},
      {"folders and a separator",
       "<R><lastfolders><record>/data/rec</record><csv>C:\\Exports</csv></lastfolders>"
       "<lastcsv><separator>semicolon</separator></lastcsv></R>",
       with([](AppSettings& s) {
         // The csv element fills the first folder and the record element the second, whichever of
         // them comes first in the file.
         s.File_Choices.folders = {"C:\\Exports", "/data/rec"};
         // Only this exact lowercase text selects the value; the capitalised spelling in the next
         // case selects none.
         s.File_Choices.csv_separator = CsvSeparator::Semicolon;
       })},
      {"a separator by any other name is none chosen",
       "<R><lastcsv><separator>Semicolon</separator></lastcsv></R>", {}},
      {"items outside their section are not found",
       "<R><projectname>Plant1</projectname><lastproj/><language>Deutsch</language></R>",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory per case keeps one case's file from being read by the next.
    TempDir dir;
    write_file(dir / "Velstrom.xml", c.content);
    EXPECT_EQ(Read_Settings(dir / "Velstrom.xml"), c.expected);
  }
}

TEST(AppSettings, AMissingFileGivesTheDefaults) {
  TempDir dir;
  const AppSettings settings = Read_Settings(dir / "Velstrom.xml");
  EXPECT_EQ(settings, AppSettings{});
  EXPECT_EQ(settings.Project_Name, "");
  EXPECT_EQ(settings.Last_IP_Address, "192.168.2.205");
  EXPECT_EQ(settings.Language_Name, "English");
  EXPECT_FALSE(settings.enable_internet || settings.enable_update || settings.enable_jump_field_tables ||
               settings.Double_Click_Auto_Size);
}

TEST(AppSettings, WritesTheWholeTreeInItsOrder) {
  TempDir dir;
  // Save_Setting returns false when the write succeeds, so ASSERT_FALSE stops the test before it
  // compares a file that was never written.
  ASSERT_FALSE(Save_Setting(dir / "Velstrom.xml", AppSettings{}));
  EXPECT_EQ(read_file(dir / "Velstrom.xml"), Default_File);
}

TEST(AppSettings, WhatIsWrittenIsReadBack) {
  TempDir dir;
  const AppSettings settings = with([](AppSettings& s) {
    // Markup characters and non-ASCII bytes must be escaped on writing and restored on reading for
    // the equality below to hold.
    s.Project_Name = "Linea <2> & \"Nord\" \xC3\xA4";
    s.Last_IP_Address = "10.0.0.7";
    s.Language_Name = "Italiano";
    s.enable_update = true;
    s.enable_jump_field_tables = true;
    s.File_Choices.folders = {"/home/u/Tabellen \xC3\xA4", "/home/u/records"};
    s.File_Choices.csv_separator = CsvSeparator::Comma;
  });
  ASSERT_FALSE(Save_Setting(dir / "Velstrom.xml", settings));
  EXPECT_EQ(Read_Settings(dir / "Velstrom.xml"), settings);
}

TEST(AppSettings, AFailedWriteIsReported) {
  TempDir dir;
  // The subfolder is not created on demand, so the write below it fails and the call returns true.
  EXPECT_TRUE(Save_Setting(dir / "missing" / "Velstrom.xml", AppSettings{}));
}

}  // namespace
}  // namespace sw48230
