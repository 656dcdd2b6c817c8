// sw48230-cli: the configurator's functions for scripts and translators.
// Each command lives in its own file and is listed in Commands below.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/command.h"
#include "core/app/program_arguments.h"
#include "core/common/product.h"

namespace sw48230::cli {
namespace {

// Starts every line that run and main write to standard error, and the usage lines; the commands
// spell the same name in their own messages.
constexpr std::string_view Program_Name = "sw48230-cli";

// Both dispatch and the usage text read this table. run matches the first argument against each
// name exactly, and print_usage lists the entries in this order; each run function receives the
// arguments after its name.
constexpr Command Commands[] = {
    {"messages", "[--lng FILE]", "print the message table, with language FILE applied, as INDEX<TAB>TEXT lines",
     run_messages},
    {"lint-lng", "FILE", "list the lines of language FILE that set no text, and why", run_lint_lng},
    {"dump", "[--json] FILE", "decode the image FILE (bank.bin or bank2.bin) into a readable report, or JSON",
     run_dump},
    {"build", "PROJECT_DIR",
     "build the project's image as Update Device does and write it to PROJECT_DIR/bin (bank2.bin for device type 1, "
     "bank.bin otherwise)",
     run_build},
    {"check", "[--strict] PROJECT_DIR",
     "run the checks of the settings and table screens on the project's files and list every failure, then the "
     "network warnings (which fail the command only with --strict)",
     run_check},
    {"install-languages", "SHIPPED_DIR LANGUAGE_DIR",
     "copy the shipped language files into a program directory's LANGUAGE folder, keeping files the user edited",
     run_install_languages},
    {"probe",
     "PROJECT_DIR [--table read|write|both] [--rows LIST] [--timeout MS] [--parallel N] [--json] "
     "[--watch [--interval MS] [--count N] [--csv FILE [--replace] [--separator comma|semicolon]]]",
     "send each request of the project once to its Modbus TCP server, as the device will, and report the answers; "
     "write requests only read back the range they would write. LIST: row numbers and ranges, as 1,3,5-8. "
     "--watch: send them again and again, each read row at its Poll Time and each write row every --interval MS "
     "(1000 by default; never faster than every 100 ms), a line per answer, until N rounds are done or the "
     "program is interrupted, then a summary per row and of all rows with the polls a second achieved against "
     "those asked (exit 0 when every row answered); --csv records every answer in a new FILE, or in place of an "
     "existing one with --replace, a column per value in the format, scale and unit of the project's "
     "watch-view.json, comma separated unless told (with semicolons the decimal sign is a comma)",
     run_probe},
    {"export", "PROJECT_DIR --table read|write [--separator comma|semicolon] [FILE [--replace]]",
     "write the read (var.xml) or write (var2.xml) request table as CSV, comma separated unless told, to a new FILE "
     "(an existing one only with --replace), or to standard output",
     run_export},
    {"import", "PROJECT_DIR --table read|write FILE",
     "replace the read or write request table by the CSV FILE when every line passes the table's checks", run_import},
    {"diff", "[--json] A B",
     "compare the images of A and B (project folders or image files): exit 0 when the same, 1 when they differ",
     run_diff},
    {"history", "PROJECT_DIR [FILE]",
     "list the kept earlier versions of the project's files (or of FILE), each with what it changed", run_history},
    {"restore", "PROJECT_DIR VERSION",
     "make VERSION the current file again, keeping the current file in the history first", run_restore},
};

// Each command takes two lines: the name with its synopsis, then the summary indented by six
// spaces.
void print_usage(std::ostream& out) {
  out << "Usage: " << Program_Name << " COMMAND [ARGUMENTS]\n"
      << "       " << Program_Name << " --version | --help\n\n"
      << "Commands:\n";
  for (const Command& command : Commands) {
    out << "  " << command.name << ' ' << command.synopsis << "\n      " << command.summary << '\n';
  }
}

// Used both for the first argument and for every argument after a command name.
bool is_help(std::string_view arg) { return arg == "--help" || arg == "-h"; }

// Reports on standard error, followed by the whole usage text, so standard output stays empty. The
// exit is Exit_Usage (2), which scripts tell apart from a failing input (1).
int usage_error(std::string_view message) {
  std::cerr << Program_Name << ": " << message << "\n\n";
  print_usage(std::cerr);
  return Exit_Usage;
}

// Decides by the first argument alone: --help, -h or --version, then a command name. Anything else
// is a usage error, as is an empty list.
int run(const std::vector<std::string>& args) {
  if (args.empty()) return usage_error("no command given");

  const std::string& first = args.front();
  if (is_help(first) || first == "--version") {
    // These take nothing after them, so "sw48230-cli --version x" is a usage error rather than a
    // version line.
    if (args.size() > 1) return usage_error("unexpected argument \"" + args[1] + "\"");
    if (first == "--version") {
      std::cout << Program_Name << ' ' << Version_Text << '\n';
    } else {
      print_usage(std::cout);
    }
    return Exit_Success;
  }

  for (const Command& command : Commands) {
    if (first != command.name) continue;
    const std::vector<std::string> command_args(args.begin() + 1, args.end());
    // A help flag anywhere after the command name prints the general usage and runs nothing. This
    // holds even where the flag would be an option's value, as in "export DIR --table read -h".
    for (const std::string& arg : command_args) {
      if (is_help(arg)) {
        print_usage(std::cout);
        return Exit_Success;
      }
    }
    const CommandExit exit = command.run(command_args, std::cout, std::cerr);
    // A command's UsageError comes back prefixed with its name, e.g. "sw48230-cli: dump: an image
    // file is needed", followed by the usage text. Any other result is the command's exit code.
    if (!exit) return usage_error(std::string(command.name) + ": " + exit.failure().message);
    return *exit;
  }
  // Reached when no entry matched, which includes an unknown option in first place such as
  // --verbose.
  return usage_error("unknown command \"" + first + "\"");
}

}  // namespace
}  // namespace sw48230::cli

int main(int argc, char** argv) {
#ifdef _WIN32
  // Output lines end in "\n" on every system; scripts compare them byte by byte.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  // An exception out of any command becomes one line on standard error and Exit_Failure, instead
  // of ending the process uncaught.
  try {
    return sw48230::cli::run(sw48230::Program_Arguments(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << sw48230::cli::Program_Name << ": " << error.what() << '\n';
    return sw48230::cli::Exit_Failure;
  }
}
