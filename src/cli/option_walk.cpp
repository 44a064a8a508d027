#include "cli/option_walk.h"

#include <optional>
#include <utility>

#include "cli/option_warnings.h"
#include "settings/setting_table.h"
#include "settings/setting_values.h"
#include "settings/settings_file.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

constexpr std::string_view kSyntaxError = "Incorrect number of parameters";
constexpr std::string_view kProfileError = "Invalid profile file";

// A parameter's option name as typed: for "--" up to the first "=", else the whole.
std::string_view TypedName(std::string_view parameter) {
  return parameter.starts_with("--") ? parameter.substr(0, parameter.find('=')) : parameter;
}

// Walks the parameters with the rules of the command line. With settings and a run it
// applies them up to the first error; without, it only looks for help and version,
// following the same rules of which parameters are values.
class OptionWalker {
 public:
  OptionWalker(Parameters parameters, Settings* settings, ConversionRun* run)
      : parameters_(parameters), settings_(settings), run_(run) {}

  ConsoleOptions Walk() {
    size_t index = 0;
    // Past an error nothing is applied, but the walk goes on to find help and version.
    while (index < parameters_.size()) index = Apply(index);
    return options_;
  }

  std::optional<ConsoleOption> helpOrVersion() const { return helpOrVersion_; }

 private:
  bool Applying() const { return settings_ != nullptr && options_.error.empty(); }

  // Applies the option of parameter `index`; returns the parameter after those it used.
  size_t Apply(size_t index) {
    const std::string name = ParameterName(parameters_, index);
    size_t next = index + 1;
    if (name.empty()) {
      Warn(LooseArgumentWarning(TrimmedParameter(parameters_, index)));
    } else if (const SettingDef* def = FindOption(name)) {
      ApplySettingOption(*def, index, next);
    } else if (const std::optional<ConsoleOption> option = FindConsoleOption(name)) {
      ApplyConsoleOption(*option, name, index, next);
    } else {
      Warn(UnknownOptionWarning(TypedName(TrimmedParameter(parameters_, index))));
    }
    return next;
  }

  void ApplyConsoleOption(ConsoleOption option, std::string_view name, size_t index,
                          size_t& next) {
    switch (option) {
      case ConsoleOption::Input:
      case ConsoleOption::Output:
      case ConsoleOption::Conversion:
        return ApplyRunOption(option, name.starts_with("--"), index, next);
      case ConsoleOption::Debug:
        if (Applying()) run_->modeMarker = "DEBUG";
        return WarnAboutSwitchValue(AsciiLower(name), index);
      case ConsoleOption::Quiet:
        if (Applying()) options_.quiet = true;
        return WarnAboutSwitchValue(AsciiLower(name), index);
      case ConsoleOption::Pause:
        if (Applying()) options_.pause = true;
        return WarnAboutSwitchValue(AsciiLower(name), index);
      case ConsoleOption::DryRun:
        if (Applying()) options_.dryRun = true;
        return WarnAboutSwitchValue(AsciiLower(name), index);
      case ConsoleOption::Profile:
        if (const std::optional<std::string> value = LongValue(index, /*joins=*/true, next))
          ApplyProfile(*value);
        return;
      case ConsoleOption::Help:
      case ConsoleOption::Version:
        if (!helpOrVersion_) helpOrVersion_ = option;
        return;
      case ConsoleOption::Screenshots:
      case ConsoleOption::Uninstall:
        return Warn(FirstOnlyCommandWarning(TrimmedParameter(parameters_, index)));
      case ConsoleOption::Unused:
        LongValue(index, /*joins=*/false, next);
        return;
    }
  }

  void ApplyRunOption(ConsoleOption option, bool longForm, size_t index, size_t& next) {
    if (option == ConsoleOption::Input && Applying()) run_->consoleFlag = true;
    std::string value;
    if (longForm) {
      value = ParameterValue(parameters_, index);
    } else {
      value = ParameterValue(parameters_, index + 1);
      // A value that looks like an option is left to be read as one.
      if (!value.starts_with('-')) next = index + 2;
    }
    if (value.empty() || value.front() == '-') return SyntaxError();
    if (option != ConsoleOption::Conversion) value = JoinSplitValue(parameters_, value, next);
    value = StripEnclosingQuotes(value);
    // A value made only of quotes would name the current folder or no format at all.
    if (value.empty()) return SyntaxError();
    if (!Applying()) return;
    if (option == ConsoleOption::Input) run_->baseFolder = value;
    else if (option == ConsoleOption::Output) run_->description.outputFolder = value;
    else run_->description.outputExtension = value;
  }

  void ApplySettingOption(const SettingDef& def, size_t index, size_t& next) {
    if (def.form == OptionForm::Flag) {
      if (Applying()) ApplyOptionValue(*settings_, def, {});
      return WarnAboutSwitchValue(AsciiLower(def.option), index);
    }
    const std::optional<std::string> value =
        LongValue(index, def.form == OptionForm::Text, next);
    if (!value || !Applying()) return;
    ApplyOptionValue(*settings_, def, *value);
    if (std::optional<std::string> warning = OptionValueWarning(def, *value))
      Warn(std::move(*warning));
  }

  void ApplyProfile(const std::string& profile) {
    if (!Applying()) return;
    const auto notice = [&](const ProfileEntry& entry) {
      if (std::optional<std::string> warning = ProfileEntryWarning(entry))
        Warn(InProfile(profile, entry.line, *warning));
    };
    if (!LoadProfile(*settings_, profile, notice)) options_.error = kProfileError;
  }

  // A profile entry is read like the option on the command line, except that it always
  // has a value: a switch set to "1" or to nothing says what the switch does anyway.
  static std::optional<std::string> ProfileEntryWarning(const ProfileEntry& entry) {
    if (entry.def && entry.def->form == OptionForm::Flag) {
      if (entry.value.empty() || entry.value == "1") return std::nullopt;
      return ValueForSwitchWarning(AsciiLower(entry.def->option), entry.value);
    }
    if (entry.def) return OptionValueWarning(*entry.def, entry.value);
    const std::optional<ConsoleOption> option = FindConsoleOption(AsciiUpper(entry.key));
    if (!option) return UnknownOptionWarning(entry.key);
    if (option == ConsoleOption::Unused) return std::nullopt;
    return NotInProfileWarning(entry.key);
  }

  // After a long switch, a text after "=" changes nothing.
  void WarnAboutSwitchValue(std::string_view optionName, size_t index) {
    const std::string_view parameter = TrimmedParameter(parameters_, index);
    const size_t equals = parameter.find('=');
    if (parameter.starts_with("--") && equals != std::string_view::npos)
      Warn(ValueForSwitchWarning(optionName, parameter.substr(equals + 1)));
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

  void SyntaxError() {
    if (Applying()) options_.error = kSyntaxError;
  }

  void Warn(std::string warning) {
    if (Applying()) options_.warnings.push_back(std::move(warning));
  }

  Parameters parameters_;
  Settings* settings_;
  ConversionRun* run_;
  ConsoleOptions options_;
  std::optional<ConsoleOption> helpOrVersion_;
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
  return OptionWalker(parameters, &settings, &run).Walk();
}

std::optional<ConsoleOption> FindHelpOrVersion(Parameters parameters) {
  OptionWalker scan(parameters, nullptr, nullptr);
  scan.Walk();
  return scan.helpOrVersion();
}

}  // namespace tolvane
