/*
 * Runs the probe command with --watch, which polls every row of the project in rounds until
 * --count rounds are done or a signal or an output failure ends it. The tests check its
 * time-stamped answer lines, its per-row and total summary, its JSON lines, its CSV record and its
 * exit codes. The helpers at the top split output into lines, keep answer lines apart from the
 * summary and mask times and achieved rates, so expectations can be exact. ProbeWatchTest adds a
 * COB column to each row, which the tool reports as the row's cob_id in hex. The POSIX-only tests
 * start the tool as a child process to signal it, block or break its output and wait for it within
 * a time bound.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#endif

#include "cli/probe_project.h"
#include "cli/run_cli.h"
#include "core/commsettings/comm_settings.h"
#include "support/modbus_test_server.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/unread_pipe.h"

namespace sw48230 {
namespace {

namespace fs = std::filesystem;
using test::TableRow;
using Rows = std::vector<TableRow>;

using test::Silent_Unit;

// Splits at each newline; a last line without one is still kept, and a trailing newline adds no
// empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An answer line: its time stamp, then what the one-shot probe prints.
struct AnswerLine {
  std::string row;  // "read row 1"
  // What follows the row and its colon, e.g. "ok 3 ms: 0 100 65535".
  std::string rest;
};
// Keeps only lines that start with a millisecond time stamp and a read or write row, so the
// summary is dropped; the time stamp itself is not kept.
std::vector<AnswerLine> answer_lines(const std::string& out) {
  static const std::regex answer(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) ((?:read|write) row \d+): (.*))");
  std::vector<AnswerLine> lines;
  for (const std::string& line : lines_of(out)) {
    std::smatch match;
    if (std::regex_match(line, match, answer)) lines.push_back({match[2], match[3]});
  }
  return lines;
}

// Response times and the rates achieved vary; everything else is fixed.
std::string without_times(std::string text) {
  // A number after ok, min, mean, max or over becomes T, e.g. "max 1.25" becomes "max T".
  static const std::regex ms(R"((ok|min|mean|max|over) [0-9.]+)");
  // Only the achieved rate is masked: "9.8 of 10.0 polls/s" becomes "R of 10.0 polls/s", so the
  // rate asked for is still checked.
  static const std::regex rate(R"([0-9.]+ of ([0-9.]+) polls/s)");
  return std::regex_replace(std::regex_replace(text, ms, "$1 T"), rate, "R of $1 polls/s");
}

class ProbeWatchTest : public test::ProbeProjectTest {
 protected:
  // The COB is given in decimal; the summary and JSON show it in hex, e.g. 257 as 0x101 and 384 as
  // 0x180.
  TableRow read_row(const char* cob, const char* type, const char* address, const char* quantity) const {
    return at_server(
        test::screen_row().set("COB", cob).set("Type", type).set("Address_Word", address).set("Quantity", quantity));
  }
  TableRow write_row(const char* cob, const char* type, const char* address, const char* quantity) const {
    return at_server(
        test::setting_row().set("COB", cob).set("Type", type).set("Address_Word", address).set("Quantity", quantity));
  }

  // Adds --watch after the project, so every run through here is a watch and callers give only its
  // options.
  test::CliRun watch(std::vector<std::string> options) {
    options.insert(options.begin(), {"probe", project_.string(), "--watch"});
    return test::run_cli(temp_.path(), options);
  }

  // Every request the server got was a read.
  void expect_only_reads() const {
    // Functions 1 to 4 are the Modbus read functions, so any write request fails this check.
    for (const std::uint8_t function : server_.functions_received()) {
      EXPECT_TRUE(function >= 1 && function <= 4) << int{function};
    }
  }
};

TEST_F(ProbeWatchTest, CountRoundsOfEveryRowThenASummaryPerRow) {
  write("var.xml", Rows{read_row("257", "2", "0", "3")});
  write("var2.xml", Rows{write_row("384", "1", "1", "2")});
  // Three rounds at a 100 ms interval: each row answers three times, and the rate asked per row is
  // 1000 / 100 = 10.0 polls/s.
  const test::CliRun run = watch({"--count", "3", "--interval", "100"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");

  std::map<std::string, std::vector<std::string>> answers;
  // Groups answers by row; once times are masked, every round of a row must give the same text.
  for (const AnswerLine& line : answer_lines(run.out)) answers[line.row].push_back(without_times(line.rest));
  EXPECT_EQ(answers["read row 1"], std::vector<std::string>(3, "ok T ms: 0 100 65535"));
  EXPECT_EQ(answers["write row 1"], std::vector<std::string>(3, "ok T ms: 100 65535"));
  EXPECT_EQ(answers.size(), 2u) << run.out;

  // The summary starts at "watched", after every answer line.
  const std::string summary = run.out.substr(run.out.find("watched"));
  EXPECT_EQ(without_times(summary),
            "watched 2 rows:\n"
            "  read row 1 (0x101): 3 answers, 0 timeouts, 0 errors, 0 exceptions, min T / mean T / max T ms, R of "
            "10.0 polls/s\n"
            "  write row 1 (0x180): 3 answers, 0 timeouts, 0 errors, 0 exceptions, min T / mean T / max T ms, R of "
            "10.0 polls/s\n"
            "  all rows: 6 answers, 0 timeouts, 0 errors, 0 exceptions, R of 20.0 polls/s over T s\n");
  // Two rows times three rounds gives six requests, all with function 3, the type 1 write row
  // included.
  EXPECT_EQ(server_.functions_received(), std::vector<std::uint8_t>(6, 3));
}

TEST_F(ProbeWatchTest, ARowThatNeverAnsweredWithValuesFailsTheWatch) {
  // Row 1 answers, row 2 goes to the silent unit and times out, and row 3 reads address 150 and
  // gets an exception.
  write("var.xml", Rows{
                       read_row("257", "2", "1", "1"),
                       read_row("258", "2", "0", "1").set("ID_Modbus", std::to_string(Silent_Unit)),
                       read_row("259", "2", "150", "1"),
                   });
  // No --interval is given, yet each row is asked at 10.0 polls/s.
  const test::CliRun run = watch({"--count", "2", "--timeout", "100"});
  // Exit code 1 because rows 2 and 3 never answered with values, though every round was done.
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  // Three rows times two rounds.
  EXPECT_EQ(answer_lines(run.out).size(), 6u) << run.out;
  const std::string summary = run.out.substr(run.out.find("watched"));
  // A row with no answers has no min / mean / max part; the total rate asked is 3 times 10.0.
  EXPECT_EQ(without_times(summary),
            "watched 3 rows:\n"
            "  read row 1 (0x101): 2 answers, 0 timeouts, 0 errors, 0 exceptions, min T / mean T / max T ms, R of "
            "10.0 polls/s\n"
            "  read row 2 (0x102): 0 answers, 2 timeouts, 0 errors, 0 exceptions, R of 10.0 polls/s\n"
            "  read row 3 (0x103): 0 answers, 0 timeouts, 0 errors, 2 exceptions, R of 10.0 polls/s\n"
            "  all rows: 2 answers, 2 timeouts, 0 errors, 2 exceptions, R of 30.0 polls/s over T s\n");
  EXPECT_NE(run.out.find("read row 2: timeout: no answer within 100 ms\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("read row 3: exception 02 Illegal Data Address\n"), std::string::npos) << run.out;
  expect_only_reads();
}

TEST_F(ProbeWatchTest, JsonLinesThenASummaryObject) {
  write("var.xml", Rows{read_row("257", "3", "4", "2"), read_row("258", "2", "150", "1")});
  // Row 2 never gets values, so the exit code is 1 here too.
  const test::CliRun run = watch({"--count", "2", "--json"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  // Two rows times two rounds of answers, then one summary line.
  ASSERT_EQ(lines.size(), 5u) << run.out;
  std::map<int, int> rounds;
  for (std::size_t i = 0; i < 4; ++i) {
    const nlohmann::json answer = nlohmann::json::parse(lines[i]);
    const int row = answer["row"];
    EXPECT_EQ(answer["table"], "read");
    // Rounds are counted per row from 1, whatever order the rows come in.
    EXPECT_EQ(answer["round"], ++rounds[row]);
    EXPECT_TRUE(
        std::regex_match(answer["time"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
        << answer["time"];
    if (row == 1) {
      EXPECT_EQ(answer["cob_id"], "0x101");
      EXPECT_EQ(answer["status"], "ok");
      EXPECT_EQ(answer["values"], nlohmann::json::array({50004, 50005}));
      EXPECT_TRUE(answer["ms"].is_number_unsigned());
    } else {
      EXPECT_EQ(answer["cob_id"], "0x102");
      EXPECT_EQ(answer["status"], "exception");
      EXPECT_EQ(answer["exception"], 2);
    }
  }
  const nlohmann::json summary_line = nlohmann::json::parse(lines[4]);
  nlohmann::json summary = summary_line["summary"];
  ASSERT_EQ(summary.size(), 2u);
  // Two rounds: one interval of each row, at about the rate asked.
  for (nlohmann::json& row : summary) {
    EXPECT_EQ(row["asked_per_s"], 10.0);
    EXPECT_GT(row["polls_per_s"].get<double>(), 0) << row;
    // The varying achieved rate is removed so the rest of each row can be compared whole.
    row.erase("asked_per_s");
    row.erase("polls_per_s");
  }
  const nlohmann::json& total = summary_line["total"];
  EXPECT_EQ(total["answers"], 2);
  EXPECT_EQ(total["exceptions"], 2);
  // The total rate asked is the sum of the rows' rates: 2 times 10.0.
  EXPECT_EQ(total["asked_per_s"], 20.0);
  // Two rounds span at least one 100 ms interval, so more than 0.05 s is a safe floor.
  EXPECT_GT(total["seconds"].get<double>(), 0.05) << total;
  EXPECT_EQ(summary[0]["answers"], 2);
  EXPECT_LE(summary[0]["min_ms"].get<double>(), summary[0]["mean_ms"].get<double>());
  EXPECT_LE(summary[0]["mean_ms"].get<double>(), summary[0]["max_ms"].get<double>());
  // A row that never answered has null times, not zeros.
  EXPECT_EQ(summary[1], (nlohmann::json{{"table", "read"},
                                        {"row", 2},
                                        {"cob_id", "0x102"},
                                        {"answers", 0},
                                        {"timeouts", 0},
                                        {"errors", 0},
                                        {"exceptions", 2},
                                        {"min_ms", nullptr},
                                        {"mean_ms", nullptr},
                                        {"max_ms", nullptr}}));
}

// The record names a column per value and shows the values as the
// project's view settings say, with the separator asked for (and then the
// decimal comma of the spreadsheets that expect semicolons).
TEST_F(ProbeWatchTest, TheRecordHasALinePerAnswer) {
  // Read row 1 reads four values of type 0, row 2 reads address 150 and gets an exception, and row
  // 3 carries the mnemonic Flow.
  write("var.xml", Rows{read_row("257", "0", "0", "4"), read_row("258", "2", "150", "1"),
                        read_row("259", "2", "0", "3").set("Mnemonic", "Flow")});
  write("var2.xml", Rows{write_row("384", "1", "2", "1")});
  // The view names rows by their COB: 259 is shown as signed 16-bit, scaled by 0.5, with the unit
  // bar, and 384 in hex.
  test::write_file(project_ / "watch-view.json",
                   R"({"read": {"rows": {"259": {"format": "s16", "scale": 0.5, "unit": "bar"}}},)"
                   R"( "write": {"rows": {"384": {"format": "hex"}}}})");
  const fs::path csv = temp_ / "watch.csv";
  const test::CliRun run =
      watch({"--count", "2", "--interval", "100", "--csv", csv.string(), "--separator", "semicolon"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string text = test::read_file(csv);
  // The record begins with the UTF-8 byte order mark, which is skipped before splitting.
  ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF")) << text;
  std::vector<std::string> lines = lines_of(text.substr(3));
  // A header plus four rows times two rounds.
  ASSERT_EQ(lines.size(), 9u) << text;
  for (std::string& line : lines) {
    // Lines end in CRLF; getline leaves the CR, which is checked and dropped.
    ASSERT_TRUE(line.ends_with('\r')) << line;
    line.pop_back();
  }
  // A column per value, named after the row or its mnemonic, with the value's address in brackets
  // and the view's unit in parentheses; row 1 at address 0 with quantity 4 gives [0] to [3].
  EXPECT_EQ(lines[0],
            "time;table;row;cob_id;cob_id_hex;mnemonic;server;unit_id;function;address;status;ms;detail;"
            "read row 1 [0];read row 1 [1];read row 1 [2];read row 1 [3];read row 2 [150];Flow [0] (bar);"
            "Flow [1] (bar);Flow [2] (bar);write row 1 [2]");
  // After the local time with its offset: the row, its server, the answer
  // and its values; the ms of an answer with values is a number that varies.
  static const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
  // Masks the server and the ms of an ok answer; the exception line has no ms, so it keeps its
  // server and is matched as it is.
  static const std::regex varying(R"(;127\.0\.0\.1:\d+;(.*;ok);\d+;)");
  std::map<std::string, int> fields;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The stamp with its offset is 29 characters: 10 for the date, 1 for T, 12 for the time and 6
    // for the offset.
    ASSERT_TRUE(std::regex_match(lines[i].substr(0, 29), stamp)) << lines[i];
    // Counts each masked line, so each of the four rows must appear exactly twice, once a round.
    ++fields[std::regex_replace(lines[i].substr(29), varying, ";S;$1;T;")];
  }
  // Each row fills only its own value columns and leaves the rest empty. Flow's registers 0, 100
  // and 65535 read as signed are 0, 100 and -1, and times 0.5 give 0,0, 50,0 and -0,5. Write row
  // 1's 65535 is shown as 0xFFFF.
  EXPECT_EQ(fields, (std::map<std::string, int>{
                        {";read;1;257;0x101;;S;1;1;0;ok;T;;1;0;0;1", 2},
                        {";read;2;258;0x102;;127.0.0.1:" + std::to_string(server_.port()) +
                             ";1;3;150;exception;;02 Illegal Data Address",
                         2},
                        {";read;3;259;0x103;Flow;S;1;3;0;ok;T;;;;;;;\"0,0\";\"50,0\";\"-0,5\"", 2},
                        {";write;1;384;0x180;;S;1;3;2;ok;T;;;;;;;;;;0xFFFF", 2},
                    }));
  // The output gets the same eight answers.
  EXPECT_EQ(answer_lines(run.out).size(), 8u) << run.out;

  // The lines on the output give the values in the view too, after the
  // registers as they came; a row in the plain view is left as it was.
  std::map<std::string, std::set<std::string>> said;
  // A set, so a row's two rounds collapse into one text.
  for (const AnswerLine& line : answer_lines(run.out)) said[line.row].insert(without_times(line.rest));
  EXPECT_EQ(said["read row 1"], std::set<std::string>{"ok T ms: 1 0 0 1"});
  EXPECT_EQ(said["read row 3"], std::set<std::string>{"ok T ms: 0 100 65535 = 0.0 bar, 50.0 bar, -0.5 bar"});
  EXPECT_EQ(said["write row 1"], std::set<std::string>{"ok T ms: 65535 = 0xFFFF"});
  // A second run of one round in JSON, where row 3 carries both the raw values and the shown
  // strings.
  const test::CliRun json = watch({"--count", "1", "--json"});
  bool flow = false;
  for (const std::string& line : lines_of(json.out)) {
    const nlohmann::json object = nlohmann::json::parse(line);
    // Skips the summary line, which has no row, and every answer but read row 3.
    if (!object.contains("row") || object["table"] != "read" || object["row"] != 3) continue;
    EXPECT_EQ(object["values"], (nlohmann::json{0, 100, 65535}));
    EXPECT_EQ(object["shown"], (nlohmann::json{"0.0 bar", "50.0 bar", "-0.5 bar"}));
    flow = true;
  }
  EXPECT_TRUE(flow) << json.out;
}

// A view that cannot be read is said, and the watch goes on with the values
// as they come; a row whose registers cannot all be paired is said too.
TEST_F(ProbeWatchTest, WhatTheViewSaysOfItselfGoesToStandardError) {
  write("var.xml", Rows{read_row("257", "2", "0", "3")});
  const fs::path csv = temp_ / "watch.csv";
  // A view cut short after its first key.
  test::write_file(project_ / "watch-view.json", "{\"read\": ");
  test::CliRun run = watch({"--count", "1", "--csv", csv.string()});
  // A view that cannot be read does not fail the watch: exit code 0, with one line on the standard
  // error.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "sw48230-cli: " + (project_ / "watch-view.json").string() +
                         ": cannot be read as the watch's view settings, so the watch shows its values as they come: "
                         "not JSON\n");
  // Without a view the record holds the three registers as they came, after the empty detail
  // field, with the default comma separator.
  EXPECT_NE(test::read_file(csv).find(",,0,100,65535\r\n"), std::string::npos) << test::read_file(csv);

  // u32 pairs registers, but row 1 has three.
  test::write_file(project_ / "watch-view.json", R"({"read": {"rows": {"257": {"format": "u32"}}}})");
  // Removed so the next check reads only the second run's record.
  fs::remove(csv);
  run = watch({"--count", "1", "--csv", csv.string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err,
            "sw48230-cli: read row 1: 3 registers in a 32-bit format: the last one has no partner and is shown alone "
            "as a 16-bit value\n");
  // 0x0000'0064, then 0xFFFF alone.
  EXPECT_NE(test::read_file(csv).find(",,100,65535\r\n"), std::string::npos) << test::read_file(csv);
}

TEST_F(ProbeWatchTest, ARecordThatCannotBeWrittenSendsNothingAndSaysWhy) {
  write("var.xml", Rows{read_row("257", "2", "0", "1")});
  // The parent directory does not exist, so the record cannot be opened.
  const fs::path csv = temp_ / "missing" / "watch.csv";
  const test::CliRun run = watch({"--count", "1", "--csv", csv.string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "sw48230-cli: " + csv.string() + " cannot be written: " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message() + "\n");
  EXPECT_EQ(run.out, "");
  // The record is opened before any request, so the failure leaves the output empty and the server
  // untouched.
  EXPECT_TRUE(server_.functions_received().empty());
}

TEST_F(ProbeWatchTest, UsageErrors) {
  write("var.xml", Rows{read_row("257", "2", "0", "1")});
  const std::string project = project_.string();
  // Among others, an interval of 99 is refused while 100 is accepted elsewhere, counts of 0 and -1
  // are refused, --csv, --interval and --count are refused without --watch, and --separator is
  // refused without --csv, as tab, without a value or twice.
  const std::vector<std::vector<std::string>> cases = {
      {"probe", project, "--watch", "--interval", "99"},
      {"probe", project, "--watch", "--interval", "0"},
      {"probe", project, "--watch", "--interval", "1s"},
      {"probe", project, "--watch", "--interval"},
      {"probe", project, "--watch", "--count", "0"},
      {"probe", project, "--watch", "--count", "-1"},
      {"probe", project, "--watch", "--csv"},
      {"probe", project, "--watch", "--csv", ""},
      {"probe", project, "--csv", (temp_ / "watch.csv").string()},
      {"probe", project, "--interval", "500"},
      {"probe", project, "--count", "3"},
      {"probe", project, "--watch", "--separator", "comma"},
      {"probe", project, "--watch", "--csv", (temp_ / "watch.csv").string(), "--separator", "tab"},
      {"probe", project, "--watch", "--csv", (temp_ / "watch.csv").string(), "--separator"},
      {"probe", project, "--watch", "--csv", (temp_ / "watch.csv").string(), "--separator", "comma", "--separator",
       "comma"},
  };
  for (const auto& args : cases) {
    const test::CliRun run = test::run_cli(temp_.path(), args);
    // args[2] is --watch or the option given without it, and args.back() the value at fault.
    EXPECT_EQ(run.exit_code, 2) << args[2] << ' ' << args.back();
    EXPECT_NE(run.err.find("Usage:"), std::string::npos) << args.back();
    EXPECT_EQ(run.out, "");
  }
  // A refused run creates no record and sends nothing.
  EXPECT_FALSE(fs::exists(temp_ / "watch.csv"));
  EXPECT_TRUE(server_.functions_received().empty());
}

#ifndef _WIN32

TEST_F(ProbeWatchTest, ASignalEndsTheWatchWithItsSummary) {
  write("var.xml", Rows{read_row("257", "2", "1", "1")});
  // Both signals must end the watch the same way.
  for (const int signal_number : {SIGINT, SIGTERM}) {
    const fs::path out_file = temp_ / "out.txt";
    const fs::path csv = temp_ / ("watch-" + std::to_string(signal_number) + ".csv");
    // No --count, so only the signal ends this watch.
    const pid_t pid = test::start_program({"probe", project_.string(), "--watch", "--csv", csv.string()}, out_file,
                                          temp_ / "err.txt");
    ASSERT_GT(pid, 0);

    // Until the watch has answered a few times; the bound only keeps a broken
    // tool from hanging the test.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answer_lines(test::read_file(out_file)).size() < 3 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The tool must catch the signal and exit on its own; being killed by it fails here.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal_number << " killed the tool";
    // Every answer was ok, so the watch ended by the signal exits with 0.
    EXPECT_EQ(WEXITSTATUS(status), 0) << signal_number;

    const std::string out = test::read_file(out_file);
    const std::size_t answers = answer_lines(out).size();
    EXPECT_GE(answers, 3u) << out;
    // std::min keeps substr in range when no summary was printed, giving an empty string and a
    // failed comparison instead of an exception.
    const std::string summary = out.substr(std::min(out.find("watched"), out.size()));
    // With a single row the row's counts and the total's are the same; a single answer is written
    // in the singular.
    const std::string counts = std::to_string(answers) + (answers == 1 ? " answer" : " answers") +
                               ", 0 timeouts, 0 errors, 0 exceptions";
    EXPECT_EQ(without_times(summary), "watched 1 row:\n  read row 1 (0x101): " + counts +
                                          ", min T / mean T / max T ms, R of 10.0 polls/s\n  all rows: " + counts +
                                          ", R of 10.0 polls/s over T s\n")
        << signal_number;
    // Every answer is in the record, after its header.
    EXPECT_EQ(lines_of(test::read_file(csv)).size(), answers + 1) << signal_number;
  }
  // Across both runs only reads were sent.
  expect_only_reads();
}

// A FIFO nobody reads would block the opening for good: it is refused at
// once, before anything is sent.
TEST_F(ProbeWatchTest, AFifoForTheRecordIsRefusedAtOnce) {
  write("var.xml", Rows{read_row("257", "2", "1", "1")});
  const fs::path fifo = temp_ / "watch.csv";
  // A named pipe with no reader, where opening it for writing would block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t pid = test::start_program({"probe", project_.string(), "--watch", "--csv", fifo.string()},
                                        temp_ / "out.txt", temp_ / "err.txt");
  ASSERT_GT(pid, 0);
  // wait_program returns no value if the tool is still running after 20 s.
  const std::optional<int> status = test::wait_program(pid, std::chrono::seconds(20));
  ASSERT_TRUE(status.has_value()) << "still blocked after 20 s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_EQ(test::read_file(temp_ / "err.txt"),
            "sw48230-cli: " + fifo.string() + ": is a named pipe (FIFO), not a file\n");
  // The FIFO is refused before any request.
  EXPECT_TRUE(server_.functions_received().empty());
}

// With the output blocked (a pipe nobody reads), the watch goes on
// polling and recording, and a signal ends it within about a second,
// saying how many lines were not written.
TEST_F(ProbeWatchTest, ASignalEndsTheWatchWhileNobodyReadsTheOutput) {
  write("var.xml", Rows{read_row("257", "2", "1", "1")});
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    test::UnreadPipe output;
    // Filled first, so the tool's output is blocked from its first line.
    output.fill();
    const fs::path csv = temp_ / ("watch-" + std::to_string(signal_number) + ".csv");
    const pid_t pid = test::start_program({"probe", project_.string(), "--watch", "--csv", csv.string()},
                                          output.write_end(), temp_ / "err.txt");
    ASSERT_GT(pid, 0);
    output.close_writer();
    // The record grows while the output is blocked.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A header plus three answers shows that polling and recording go on while the standard output
    // is blocked.
    while (lines_of(test::read_file(csv)).size() < 4 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(lines_of(test::read_file(csv)).size(), 4u);
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(pid, signal_number);
    const std::optional<int> status = test::wait_program(pid, std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "still running 20 s after the signal";
    // The tool must end within 5 s of the signal even though its output never drains.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    // Exit code 1 here, apart from the 0 of a signalled watch whose output was all written.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    const std::string err = test::read_file(temp_ / "err.txt");
    // The count of lines not written must be at least 1.
    EXPECT_TRUE(std::regex_match(err, std::regex("sw48230-cli: nobody reads the output: [1-9][0-9]* lines were not "
                                                 "written\n")))
        << err;
  }
}

// Without a signal, a reader that lags is waited for as any program's
// output is, however long it takes: it gets every line and the summary.
TEST_F(ProbeWatchTest, AReaderThatLagsGetsEveryLineAndTheSummary) {
  write("var.xml", Rows{read_row("257", "2", "0", "3")});
  test::UnreadPipe output;
  output.fill();
  // --count 2 lets the tool end by itself once its queued lines are read.
  const pid_t pid = test::start_program({"probe", project_.string(), "--watch", "--count", "2"}, output.write_end(),
                                        temp_ / "err.txt");
  ASSERT_GT(pid, 0);
  output.close_writer();
  // Well past the second that a watch ended by a signal waits for its
  // output: the rounds are done by then, their lines still queued.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  int status = 0;
  // WNOHANG returns 0 while the tool still runs: it must still be waiting for its reader, not have
  // dropped its lines.
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "gave up on the reader, status " << status;

  std::string read;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t ended = 0;
  // Drains the pipe while polling for the tool's exit, for at most 20 s.
  while (ended == 0 && std::chrono::steady_clock::now() < give_up) {
    read += output.read_available();
    ended = ::waitpid(pid, &status, WNOHANG);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A tool that never ends is killed and reaped before the test fails.
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "still running 20 s after its output was read";
  }
  // Whatever was written after the last read.
  read += output.read_available();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ' ' << test::read_file(temp_ / "err.txt");
  // Skips the 'x' bytes that fill() put in the pipe ahead of the tool's output.
  const std::string lines = read.substr(read.find_first_not_of('x'));
  // Both rounds' answer lines and the summary came through despite the wait.
  EXPECT_EQ(answer_lines(lines).size(), 2u) << lines;
  EXPECT_NE(lines.find("watched 1 row:\n  read row 1 (0x101): 2 answers"), std::string::npos) << lines;
  EXPECT_EQ(test::read_file(temp_ / "err.txt"), "");
}

// An output that fails, a reader gone or a full device, stops
// the watch at once with the reason, instead of SIGPIPE or polling on.
TEST_F(ProbeWatchTest, AnOutputThatFailsStopsTheWatchWithTheReason) {
  write("var.xml", Rows{read_row("257", "2", "1", "1")});
  // Two ways to fail: a pipe whose read end is closed, and /dev/full, whose writes fail for lack
  // of space.
  for (const bool reader_gone : {true, false}) {
    SCOPED_TRACE(reader_gone ? "reader gone" : "/dev/full");
    test::UnreadPipe output;
    // No --count: only the output failure can end this watch.
    const std::vector<std::string> args{"probe", project_.string(), "--watch"};
    pid_t pid = -1;
    if (reader_gone) {
      // The read end is closed before the start, so the tool's first write hits a broken pipe.
      output.close_reader();
      pid = test::start_program(args, output.write_end(), temp_ / "err.txt");
      output.close_writer();
    } else {
      pid = test::start_program(args, "/dev/full", temp_ / "err.txt");
    }
    ASSERT_GT(pid, 0);
    const std::optional<int> status = test::wait_program(pid, std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "still watching after 20 s";
    // The tool must not be killed by SIGPIPE; it has to exit and report the error.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    // broken_pipe is EPIPE and no_space_on_device is ENOSPC; their message text comes from the
    // platform.
    const std::errc reason = reader_gone ? std::errc::broken_pipe : std::errc::no_space_on_device;
    EXPECT_EQ(test::read_file(temp_ / "err.txt"), "sw48230-cli: cannot write the output: " +
                                                      std::make_error_code(reason).message() +
                                                      "; the watch was stopped\n");
  }
}

#endif

}  // namespace
}  // namespace sw48230
