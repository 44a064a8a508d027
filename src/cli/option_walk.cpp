#include "cli/option_walk.h"

#include <algorithm>
#include <array>
#include <optional>

#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kSyntaxError = "Incorrect number of parameters";
constexpr std::string_view kProfileError = "Invalid profile file";

// Options of input kinds that this program does not read: accepted with a value,
// which nothing uses.
constexpr std::array<std::string_view, 9> kUnusedOptions = {
    "--DDS-LOAD-AS",   "--GIF-FRAME-LOADING", "--TIFF-FRAME-LOADING",
    "--PSD-COLOR-MODE", "--RAW-LOAD-AS",      "--RAW-HEADER-SIZE",
    "--RAW-WIDTH",     "--RAW-HEIGHT",        "--RAW-TONE-MAPPING"};

// The options that name the input, the output folder and the output format. Their
// short forms take the value from the next parameter.
enum class RunOption { Input, Output, Conversion };

std::optional<RunOption> FindRunOption(std::string_view name) {
  if (name == "-I" || name == "--INPUT") return RunOption::Input;
  if (name == "-O" || name == "--OUTPUT") return RunOption::Output;
  if (name == "-C" || name == "--CONVERSION") return RunOption::Conversion;
  return std::nullopt;
}

class OptionWalker {
 public:
  OptionWalker(Parameters parameters, Settings& settings, ConversionRun& run)
      : parameters_(parameters), settings_(settings), run_(run) {}

  ConsoleOptions Walk() {
    size_t index = 0;
    while (index < parameters_.size() && options_.error.empty()) index = Apply(index);
    return options_;
  }

 private:
  // Applies the option of parameter `index`; returns the parameter after those it used.
  size_t Apply(size_t index) {
    const std::string name = ParameterName(parameters_, index);
    size_t next = index + 1;
    if (const std::optional<RunOption> option = FindRunOption(name)) {
      ApplyRunOption(*option, name.starts_with("--"), index, next);
    } else if (name == "-D" || name == "--DEBUG") {
      run_.modeMarker = "DEBUG";
    } else if (name == "-Q" || name == "--QUIET") {
      options_.quiet = true;
    } else if (name == "-P" || name == "--PAUSE") {
      options_.pause = true;
    } else if (name == "--PROFILE") {
      if (const std::optional<std::string> value = LongValue(index, /*joins=*/true, next))
        if (!LoadProfile(settings_, *value)) options_.error = kProfileError;
    } else if (std::ranges::find(kUnusedOptions, name) != kUnusedOptions.end()) {
      LongValue(index, /*joins=*/false, next);
    } else if (const SettingDef* def = FindOption(name)) {
      ApplySettingOption(*def, index, next);
    }
    return next;
  }

  void ApplyRunOption(RunOption option, bool longForm, size_t index, size_t& next) {
    if (option == RunOption::Input) run_.consoleFlag = true;
    std::string value;
    if (longForm) {
      value = ParameterValue(parameters_, index);
    } else {
      value = ParameterValue(parameters_, index + 1);
      next = index + 2;
    }
    if (value.empty() || value.front() == '-') return SyntaxError();
    if (option != RunOption::Conversion) value = JoinSplitValue(parameters_, value, next);
    value = StripEnclosingQuotes(value);
    // A value made only of quotes would name the current folder or no format at all.
    if (value.empty()) return SyntaxError();
    switch (option) {
      case RunOption::Input:
        run_.baseFolder = value;
        break;
      case RunOption::Output:
        run_.description.outputFolder = value;
        break;
      case RunOption::Conversion:
        run_.description.outputExtension = value;
        break;
    }
  }

  void ApplySettingOption(const SettingDef& def, size_t index, size_t& next) {
    if (def.form == OptionForm::Flag) {
      ApplyOptionValue(settings_, def, {});
      return;
    }
    if (const std::optional<std::string> value =
            LongValue(index, def.form == OptionForm::Text, next))
      ApplyOptionValue(settings_, def, *value);
  }

  // The value after the "=" of a long option; nullopt after a syntax error.
  std::optional<std::string> LongValue(size_t index, bool joins, size_t& next) {
    std::string value = ParameterValue(parameters_, index);
    if (value.empty() || value.starts_with("--")) {
      SyntaxError();
      return std::nullopt;
    }
    if (joins) value = StripEnclosingQuotes(JoinSplitValue(parameters_, value, next));
    return value;
  }

  void SyntaxError() { options_.error = kSyntaxError; }

  Parameters parameters_;
  Settings& settings_;
  ConversionRun& run_;
  ConsoleOptions options_;
};

}  // namespace

std::string_view TrimmedParameter(Parameters parameters, size_t index) {
  return index < parameters.size() ? TrimBlanks(parameters[index]) : std::string_view();
}

std::string ParameterName(Parameters parameters, size_t index) {
  std::string_view parameter = TrimmedParameter(parameters, index);
  if (!parameter.starts_with('-')) return {};
  if (parameter.starts_with("--")) parameter = parameter.substr(0, parameter.find('='));
  return AsciiUpper(parameter);
}

std::string ParameterValue(Parameters parameters, size_t index) {
  std::string_view parameter = TrimmedParameter(parameters, index);
  if (parameter.starts_with("--")) {
    const size_t equals = parameter.find('=');
    if (equals != std::string_view::npos) parameter.remove_prefix(equals + 1);
  }
  return std::string(parameter);
}

std::string JoinSplitValue(Parameters parameters, std::string value, size_t& next) {
  if (!value.starts_with('"') || value.ends_with('"')) return value;
  while (next < parameters.size()) {
    const std::string_view part = TrimmedParameter(parameters, next++);
    value.append(" ").append(part);
    if (part.ends_with('"')) break;
  }
  return value;
}

std::string StripEnclosingQuotes(std::string_view value) {
  const size_t first = value.find_first_not_of('"');
  if (first == std::string_view::npos) return {};
  const size_t last = value.find_last_not_of('"');
  return std::string(value.substr(first, last - first + 1));
}

ConsoleOptions WalkOptions(Parameters parameters, Settings& settings, ConversionRun& run) {
  return OptionWalker(parameters, settings, run).Walk();
}

}  // namespace tolvane
