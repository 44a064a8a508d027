/*
 * Holds the console's own option names in a fixed table matched by exact upper-case name, with a
 * separate switch for the letters that may be bundled after one hyphen. For suggestions, the
 * console names and every non-empty option name of the settings table are gathered once. A typed
 * name is compared with all of them stripped of dashes through NearestName. Because the bare list
 * is built from the full list in the same order, an index into one is an index into the other.
 */
#include "cli/option_names.h"

#include <array>
#include <vector>

#include "cli/near_name.h"
#include "settings/setting_table.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

struct NamedOption {
  std::string_view name;
  ConsoleOption option;
};

// Names are stored in upper case, the form ParameterName gives, so FindConsoleOption compares with
// ==. Several names map to the same option.
constexpr std::array<NamedOption, 33> kConsoleOptions = {{
    {"-I", ConsoleOption::Input},
    {"--INPUT", ConsoleOption::Input},
    {"-O", ConsoleOption::Output},
    {"--OUTPUT", ConsoleOption::Output},
    {"-C", ConsoleOption::Conversion},
    {"--CONVERSION", ConsoleOption::Conversion},
    {"-D", ConsoleOption::Debug},
    {"--DEBUG", ConsoleOption::Debug},
    {"-Q", ConsoleOption::Quiet},
    {"--QUIET", ConsoleOption::Quiet},
    {"-P", ConsoleOption::Pause},
    {"--PAUSE", ConsoleOption::Pause},
    {"--DRY-RUN", ConsoleOption::DryRun},
    {"--LIST", ConsoleOption::List},
    {"-0", ConsoleOption::NulSeparated},
    {"--NULL", ConsoleOption::NulSeparated},
    {"--PROFILE", ConsoleOption::Profile},
    {"-H", ConsoleOption::Help},
    {"-?", ConsoleOption::Help},
    {"--HELP", ConsoleOption::Help},
    {"-V", ConsoleOption::Version},
    {"--VERSION", ConsoleOption::Version},
    {"-T", ConsoleOption::Screenshots},
    {"-U", ConsoleOption::Uninstall},
    {"--DDS-LOAD-AS", ConsoleOption::Unused},
    {"--GIF-FRAME-LOADING", ConsoleOption::Unused},
    {"--TIFF-FRAME-LOADING", ConsoleOption::Unused},
    {"--PSD-COLOR-MODE", ConsoleOption::Unused},
    {"--RAW-LOAD-AS", ConsoleOption::Unused},
    {"--RAW-HEADER-SIZE", ConsoleOption::Unused},
    {"--RAW-WIDTH", ConsoleOption::Unused},
    {"--RAW-HEIGHT", ConsoleOption::Unused},
    {"--RAW-TONE-MAPPING", ConsoleOption::Unused},
}};

// Every leading dash is removed, so "--x", "-x" and "x" all compare alike.
std::string_view WithoutDashes(std::string_view name) {
  while (name.starts_with('-')) name.remove_prefix(1);
  return name;
}

// Every option name, and the same names without their leading dashes, which is what a
// typed name is compared with: "-jpg-quality" meant "--jpg-quality".
struct OptionNames {
  std::vector<std::string_view> names;
  std::vector<std::string_view> bare;
};

const OptionNames& AllOptionNames() {
  // Built on the first call and kept afterwards. `names` and `bare` keep the same length and
  // order, which SuggestOption relies on when it maps a bare index back to a full name.
  static const OptionNames all = [] {
    OptionNames result;
    for (const NamedOption& named : kConsoleOptions) result.names.push_back(named.name);
    for (const SettingDef& def : SettingTable())
      if (!def.option.empty()) result.names.push_back(def.option);
    for (std::string_view name : result.names) result.bare.push_back(WithoutDashes(name));
    return result;
  }();
  return all;
}

}  // namespace

std::optional<ConsoleOption> FindConsoleOption(std::string_view upperName) {
  for (const NamedOption& named : kConsoleOptions)
    if (named.name == upperName) return named.option;
  return std::nullopt;
}

// Only these seven letters belong to bundles. The letters of "-h", "-v", "-t" and "-u" are
// missing, so inside a bundle they count as unknown.
std::optional<ConsoleOption> FindShortOption(char letter) {
  switch (letter) {
    case 'i': case 'I': return ConsoleOption::Input;
    case 'o': case 'O': return ConsoleOption::Output;
    case 'c': case 'C': return ConsoleOption::Conversion;
    case 'd': case 'D': return ConsoleOption::Debug;
    case 'q': case 'Q': return ConsoleOption::Quiet;
    case 'p': case 'P': return ConsoleOption::Pause;
    case '0': return ConsoleOption::NulSeparated;
    default: return std::nullopt;
  }
}

bool IsLongOptionWithOneHyphen(std::string_view typedName) {
  if (!typedName.starts_with('-') || typedName.starts_with("--")) return false;
  // The part before "=" is upper-cased and given a second dash: "-input=x" is looked up as
  // "--INPUT". The length test rules out single letters: "-i" becomes "--I", three characters, and
  // is never taken for a long option.
  const std::string name = "-" + AsciiUpper(typedName.substr(0, typedName.find('=')));
  return name.size() > 3 && (FindOption(name) != nullptr || FindConsoleOption(name).has_value());
}

std::string SuggestOption(std::string_view typedName) {
  std::string_view bare = WithoutDashes(typedName);
  // The value after "=" is dropped, so "-i=a.ico" is compared as "i", which with its allowance of
  // no edits only matches a name that is exactly "i".
  bare = bare.substr(0, bare.find('='));
  if (bare.empty()) return {};
  const OptionNames& all = AllOptionNames();
  const std::optional<size_t> nearest = NearestName(bare, all.bare);
  // The suggestion is the full dashed name in lower case, not the bare one it was matched on.
  return nearest ? AsciiLower(all.names[*nearest]) : std::string();
}

}  // namespace tolvane
