/*
 * Reads the arguments of commands that take an optional --json and a fixed number of inputs, in
 * any order.
 */
#include "cli/command.h"

namespace sw48230::cli {

Parsed<JsonAndInputs> json_and_inputs(const std::vector<std::string>& args, std::size_t count, const char* needed) {
  JsonAndInputs parsed;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      if (parsed.json) return UsageError{"--json given twice"};
      parsed.json = true;
    } else if (arg.size() > 1 && arg.front() == '-') {
      return UsageError{"unknown option \"" + arg + "\""};
    } else if (parsed.inputs.size() == count) {
      return UsageError{"unexpected argument \"" + arg + "\""};
    } else {
      parsed.inputs.push_back(arg);
    }
  }
  if (parsed.inputs.size() != count) return UsageError{needed};
  return parsed;
}

}  // namespace sw48230::cli
