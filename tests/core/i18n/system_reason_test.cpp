/*
 * Checks that system error codes, whether from errno, std::error_code or Windows' numbers, become
 * a SystemReason whose text id picks a translated sentence. It also checks that failures carry
 * that id to where Failure_Message renders them. Expected sentences come from the shipped Italian
 * and German language files, laid over the default table. A code with no text id of its own falls
 * back to the system's words in every language. The last test makes a real atomic save fail on a
 * read-only tmpfs and reads the German message it gives.
 */
#include "core/common/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/common/atomic_file.h"
#include "core/common/failure.h"
#include "core/common/user_messages.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "support/small_tmpfs.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

// Default_Messages runs before the file is read, so the file's entries are laid over the defaults.
// The path is built from the SW48230_SHIPPED_LANGUAGES macro, so these tests read the language
// files that ship.
MessageTable language(const char* name) {
  MessageTable table;
  table.Default_Messages();
  table.Read_Lng_File(std::filesystem::path(SW48230_SHIPPED_LANGUAGES) / name);
  return table;
}

// One reason's text id with the sentence expected in each of the three languages. Several codes
// can share one Said, as ENETDOWN shares Network with ENETUNREACH and EPERM shares Denied with
// EACCES.
struct Said {
  int text;
  const char* english;
  const char* italian;
  const char* german;
};

constexpr Said Refused{Msg_Reason_Refused, "Connection refused", "Connessione rifiutata", "Verbindung abgewiesen"};
constexpr Said Timed_Out{Msg_Reason_Timed_Out, "Connection timed out", "Tempo di connessione scaduto",
                         "Zeitüberschreitung der Verbindung"};
constexpr Said Network{Msg_Reason_Network_Unreachable, "Network is unreachable", "Rete non raggiungibile",
                       "Netzwerk nicht erreichbar"};
constexpr Said No_Route{Msg_Reason_No_Route, "No route to host", "Nessun percorso verso l'host",
                        "Keine Route zum Zielrechner"};
constexpr Said Not_Found{Msg_Reason_Not_Found, "No such file or directory", "File o cartella non trovato",
                         "Datei oder Verzeichnis nicht gefunden"};
constexpr Said Denied{Msg_Reason_Access_Denied, "Permission denied", "Accesso negato", "Zugriff verweigert"};
constexpr Said Full{Msg_Reason_Disk_Full, "No space left on device", "Spazio esaurito sul disco",
                    "Kein Speicherplatz mehr auf dem Datenträger"};
constexpr Said Read_Only{Msg_Reason_Read_Only, "Read-only file system", "File system di sola lettura",
                         "Schreibgeschütztes Dateisystem"};
constexpr Said Too_Long{Msg_Reason_Path_Too_Long, "File name too long", "Nome del file troppo lungo",
                        "Dateiname zu lang"};

// The two tables are static, so each shipped file is read once however many cases call this.
// Beyond the id and the three sentences, the system's own words must be filled in even where a
// text of ours replaces them on screen.
void expect_said(const SystemReason& reason, const Said& said) {
  static const MessageTable italian = language("Italiano.lng");
  static const MessageTable german = language("Deutsch.lng");
  EXPECT_EQ(reason.text, said.text);
  EXPECT_FALSE(reason.words.empty());
  EXPECT_EQ(Reason_Text(English_Messages(), reason), said.english);
  EXPECT_EQ(Reason_Text(italian, reason), said.italian);
  EXPECT_EQ(Reason_Text(german, reason), said.german);
}

// The reasons users meet, from the codes of either system, in the three
// languages; the system's words where no text of ours fits.
TEST(SystemReason, TheKnownKindsReadInTheLanguageOfTheScreens) {
  // The reference member binds to the namespace-scope constexpr objects, which outlive the array.
  // EDQUOT is only listed where the platform defines it, and then it reads as a full disk.
  const struct {
    int code;
    const Said& said;
  } errno_cases[] = {
      {ECONNREFUSED, Refused},  {ETIMEDOUT, Timed_Out}, {ENETUNREACH, Network}, {ENETDOWN, Network},
      {EHOSTUNREACH, No_Route}, {ENOENT, Not_Found},    {EACCES, Denied},       {EPERM, Denied},
      {ENOSPC, Full},           {EROFS, Read_Only},     {ENAMETOOLONG, Too_Long},
#ifdef EDQUOT
      {EDQUOT, Full},
#endif
  };
  for (const auto& c : errno_cases) {
    // The expectations inside expect_said do not name the code, so the trace puts the errno number
    // into any failure report.
    SCOPED_TRACE("errno " + std::to_string(c.code));
    expect_said(Errno_Reason(c.code), c.said);
#ifndef _WIN32
    // std::filesystem gives the same codes in the system category; on
    // Windows that category holds the system's own codes, tested below.
    expect_said(System_Reason(std::error_code(c.code, std::system_category())), c.said);
#endif
  }

  // Windows' codes, by their fixed numbers.
  const struct {
    unsigned long code;
    const char* name;
    int text;
  } windows_cases[] = {
      {10061, "WSAECONNREFUSED", Msg_Reason_Refused},
      {10060, "WSAETIMEDOUT", Msg_Reason_Timed_Out},
      {10051, "WSAENETUNREACH", Msg_Reason_Network_Unreachable},
      {10065, "WSAEHOSTUNREACH", Msg_Reason_No_Route},
      {2, "ERROR_FILE_NOT_FOUND", Msg_Reason_Not_Found},
      {3, "ERROR_PATH_NOT_FOUND", Msg_Reason_Not_Found},
      {5, "ERROR_ACCESS_DENIED", Msg_Reason_Access_Denied},
      {112, "ERROR_DISK_FULL", Msg_Reason_Disk_Full},
      {39, "ERROR_HANDLE_DISK_FULL", Msg_Reason_Disk_Full},
      {19, "ERROR_WRITE_PROTECT", Msg_Reason_Read_Only},
      {206, "ERROR_FILENAME_EXCED_RANGE", Msg_Reason_Path_Too_Long},
      {32, "ERROR_SHARING_VIOLATION", 0},
  };
  // The codes stand as plain numbers so that this table runs on every platform, and the name is
  // printed on failure. ERROR_SHARING_VIOLATION expects 0, the id meaning no text of ours fits.
  for (const auto& c : windows_cases) EXPECT_EQ(Windows_Reason_Text(c.code), c.text) << c.name;

  // A kind without a text of ours keeps the system's words in every language.
  const SystemReason other = Errno_Reason(EXDEV);
  // EXDEV has no text id. Its words are the C++ library's generic message for the code, and
  // Reason_Text returns them unchanged even under the German table.
  EXPECT_EQ(other.text, 0);
  EXPECT_EQ(other.words, std::generic_category().message(EXDEV));
  EXPECT_EQ(Reason_Text(language("Deutsch.lng"), other), other.words);
}

// A failure carries its reason's kind to where it is shown, also when it is
// passed on to the failure it caused, and its other values stay as they are.
TEST(SystemReason, FailuresSayTheirReasonInTheLanguageShown) {
  const MessageTable german = language("Deutsch.lng");
  // The error_code is in the generic category. The message joins the file name, the table's
  // sentence for an unwritten file and the translated reason after a colon.
  const Failure written = File_Not_Written("ParGen.xml", std::error_code(ENOSPC, std::generic_category()));
  EXPECT_EQ(Failure_Message(English_Messages(), written), "ParGen.xml cannot be written: No space left on device");
  EXPECT_EQ(Failure_Message(german, written),
            "ParGen.xml kann nicht geschrieben werden: Kein Speicherplatz mehr auf dem Datenträger");

  // Reason_Of takes the reason out of the inner unreadable failure and hands it to the outer one,
  // so the German words for EACCES survive the hand-off.
  const Failure read = Cannot_Be_Read("var.xml", Reason_Of(File_Unreadable("var.xml", Errno_Reason(EACCES))));
  EXPECT_EQ(Failure_Message(german, read), "var.xml: kann nicht gelesen werden: Zugriff verweigert");

  // The German heading, the folder name and the translated EROFS reason follow one another,
  // separated by colons.
  const Failure headed = Headed_Failure(Msg_Folder_Not_Created, "PROJECTS", Errno_Reason(EROFS));
  EXPECT_EQ(Failure_Message(german, headed),
            "Fehler! Der Ordner konnte nicht angelegt werden: PROJECTS: Schreibgeschütztes Dateisystem");

  // The program's own words are no reason of the system: they stay.
  const Failure own = File_Not_Written("var.xml", std::string("it would hold U+001B"));
  // A reason given as a std::string has no text id, so it prints as it stands even under the
  // German table.
  EXPECT_EQ(Failure_Message(german, own), "var.xml kann nicht geschrieben werden: it would hold U+001B");
}

#ifndef _WIN32

// A real save into a folder that cannot be written says why in German.
TEST(SystemReason, ASaveIntoAReadOnlyFolderSaysTheTranslatedReason) {
  test::TempDir temp;
  const std::filesystem::path disk = temp / "disk";
  std::filesystem::create_directory(disk);
  // A 64 KiB tmpfs is mounted on the folder. Where mounting is not possible, error() is non-empty
  // and the test is skipped rather than failed.
  test::SmallTmpfs tmpfs(disk, 64 * 1024);
  if (!tmpfs.error().empty()) GTEST_SKIP() << tmpfs.error();
  ASSERT_TRUE(tmpfs.make_read_only());

  // write_file_atomically returns a Failure only when the write fails, so an empty optional here
  // means the read-only mount did not stop it.
  const std::optional<Failure> failure = write_file_atomically(disk / "ParGen.xml", "<G/>");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->reason_text, Msg_Reason_Read_Only);
  const std::string shown = Failure_Message(language("Deutsch.lng"), *failure);
  EXPECT_NE(shown.find("kann nicht geschrieben werden: Schreibgeschütztes Dateisystem"), std::string::npos) << shown;
  // The system's raw words must not appear in the German text: the reason reaches the screen only
  // through its text id.
  EXPECT_EQ(shown.find(failure->reason), std::string::npos) << shown;
}

#endif

}  // namespace
}  // namespace sw48230
