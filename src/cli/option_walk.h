// The console's command-line syntax: option names and values of the parameters, the
// joining of quoted values that were split at blanks, and the walk that applies every
// option from left to right and gathers the inputs.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_names.h"
#include "engine/run/conversion_run.h"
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

// When `value` begins with a double quote and does not end with one, and one of the
// parameters from `next` on ends with one, appends the parameters up to and including
// that one, each after one blank, and moves `next` past them. Otherwise `value` stands
// as given: a quote that nothing closes is part of the value.
std::string JoinSplitValue(Parameters parameters, std::string value, size_t& next);

// `value` without the double quotes that enclose it: when it both begins and ends with
// one, every quote at its two ends goes; quotes inside stay, and so does a quote at
// one end only ("Best" icon).
std::string StripEnclosingQuotes(std::string_view value);

// The console options that a profile cannot set, and what the walk gathered.
struct ConsoleOptions {
  bool quiet = false;
  bool pause = false;
  bool dryRun = false;        // list what the run would write instead of writing it
  bool listImages = false;    // list the images of each input instead of converting
  bool nulSeparated = false;  // lists of paths are separated by NUL bytes
  // The inputs in the order given: the values of "-i" and every parameter that is
  // neither an option nor an option's value; "-" reads a list from standard input.
  std::vector<std::string> inputs;
  // The message of the error line that the first refusal prints on standard output
  // after "Error: " ("Incorrect number of parameters", "Invalid width value"); empty
  // for a refusal without one (an unknown option or keyword).
  std::string error;
  // What standard error says of the first refusal: the option and what is wrong with
  // it, or the profile and why it cannot be used; empty when nothing was refused.
  std::string errorReason;
  // What was read and taken otherwise than written (numbers outside their range,
  // values given to switches, words joined into a value), in the order met, for
  // PrintWarning.
  std::vector<std::string> warnings;

  // An option was refused: nothing is to be read or written.
  bool Refused() const { return !errorReason.empty(); }
};

// Applies the parameters from left to right: the inputs and the output ("-o") and
// conversion ("-c") options into `run`, debug into its mode marker, every setting
// option and profile into `settings`. Short options may be bundled ("-qd") and take
// their value from the rest of their word ("-cpng") or the next parameter; long
// options take theirs after "=" (any value, one beginning with "-" too) or from the
// next parameter (unless it looks like an option); "--" ends the options. Refuses
// unknown options, unknown keywords and values that do not read (CheckOptionValue),
// in profiles too, and stops at the first refusal or syntax error, applying nothing to
// its right and warning of nothing there. The run's console flag is set by an input option, or by inputs given beside
// any option: parameters that are all names (as a desktop's "Open With" passes them)
// are left to the window.
ConsoleOptions WalkOptions(Parameters parameters, Settings& settings, ConversionRun& run);

// The help or version command ("-h", "-?", "--help", "-v", "--version"), the first that
// stands as an option anywhere on the line (not as the value of another option), even
// to the right of an error; nothing is applied or read to find it.
std::optional<ConsoleOption> FindHelpOrVersion(Parameters parameters);

}  // namespace tolvane
