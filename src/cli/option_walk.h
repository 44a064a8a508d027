// The console's command-line syntax: option names and values of the parameters, the
// joining of quoted values that were split at blanks, and the walk that applies every
// option from left to right.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_names.h"
#include "engine/conversion_run.h"
#include "settings/settings.h"

namespace tolvane {

using Parameters = std::span<const std::string>;

// Parameter `index` without the blanks at both ends; empty past the last one.
std::string_view TrimmedParameter(Parameters parameters, size_t index);

// The option name of parameter `index`, upper-cased: a parameter beginning with "-" is
// its own name, except that for "--" the name stops before the first "="; a parameter
// that does not begin with "-" has the empty name.
std::string ParameterName(Parameters parameters, size_t index);

// The value of parameter `index`: for a "--" parameter holding "=", what follows the
// first "="; else the whole trimmed parameter. Letter case is kept.
std::string ParameterValue(Parameters parameters, size_t index);

// When `value` begins with a double quote and does not end with one, appends the
// parameters from `next` on, each after one blank, up to and including the first that
// ends with a double quote (or up to the last one); `next` moves past them.
std::string JoinSplitValue(Parameters parameters, std::string value, size_t& next);

// `value` without every double quote at its two ends; quotes inside stay.
std::string StripEnclosingQuotes(std::string_view value);

// The console options that a profile cannot set.
struct ConsoleOptions {
  bool quiet = false;
  bool pause = false;
  bool dryRun = false;  // list what the run would write instead of writing it
  std::string error;  // the first syntax error or unusable profile; empty when none
  // What was read but not taken as written (unknown options, keywords and colours,
  // values given to switches, loose arguments), in the order met, for PrintWarning.
  std::vector<std::string> warnings;
};

// Applies the parameters from left to right: the input ("-i"), output ("-o") and
// conversion ("-c") options into `run`, debug into its mode marker, every setting
// option and profile into `settings`. Stops at the first error, applying nothing to
// its right and warning of nothing there.
ConsoleOptions WalkOptions(Parameters parameters, Settings& settings, ConversionRun& run);

// The help or version command ("-h", "-?", "--help", "-v", "--version"), the first that
// stands as an option anywhere on the line (not as the value of another option), even
// to the right of an error; nothing is applied or read to find it.
std::optional<ConsoleOption> FindHelpOrVersion(Parameters parameters);

}  // namespace tolvane
