#include "cli/option_walk.h"

#include <optional>
#include <utility>

#include "cli/console_paths.h"
#include "cli/option_problems.h"
#include "cli/setting_checks.h"
#include "program/stderr_lines.h"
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

// A parameter that reads as an option rather than as the value of the one before it:
// "-q", "--width=5"; but neither "-" nor a negative number ("-5", "-.5").
bool LooksLikeOption(std::string_view word) {
  return word.size() > 1 && word.starts_with('-') && !(word[1] >= '0' && word[1] <= '9') &&
         word[1] != '.';
}

bool TakesRunValue(ConsoleOption option) {
  return option == ConsoleOption::Input || option == ConsoleOption::Output ||
         option == ConsoleOption::Conversion;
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
    // Names alone are what a desktop's "Open With" passes: the window opens them.
    if (Applying() && !options_.inputs.empty() && sawOption_) run_->consoleFlag = true;
    return options_;
  }

  std::optional<ConsoleOption> helpOrVersion() const { return helpOrVersion_; }

 private:
  bool Applying() const { return settings_ != nullptr && !options_.Refused(); }

  std::string_view Word(size_t index) const { return TrimmedParameter(parameters_, index); }

  // Applies the option of parameter `index`; returns the parameter after those it used.
  size_t Apply(size_t index) {
    size_t next = index + 1;
    if (endOfOptions_) {
      AddInput(parameters_[index]);
      return next;
    }
    const std::string_view word = Word(index);
    if (word.empty()) {
      Warn(LooseArgumentWarning(word));
    } else if (word == "-" || !word.starts_with('-')) {
      AddInput(word);
    } else {
      sawOption_ = true;
      if (word == "--") endOfOptions_ = true;
      else if (word.starts_with("--")) ApplyLongOption(index, next);
      else ApplyShortOption(index, next);
    }
    return next;
  }

  void ApplyLongOption(size_t index, size_t& next) {
    const std::string name = ParameterName(parameters_, index);
    if (const SettingDef* def = FindOption(name)) return ApplySettingOption(*def, index, next);
    if (const std::optional<ConsoleOption> option = FindConsoleOption(name))
      return ApplyConsoleOption(*option, TypedName(Word(index)), index, next);
    Refuse("", UnknownOptionReason(Word(index)));
  }

  // "-h", "-v", "-t" and the like stand alone; the other letters may be bundled, the
  // last of them taking a value ("-qdi", "-cpng"). A long name written with one hyphen
  // is no bundle.
  void ApplyShortOption(size_t index, size_t& next) {
    const std::string_view word = Word(index);
    const std::optional<ConsoleOption> alone = FindConsoleOption(AsciiUpper(word));
    if (alone && !FindShortOption(word[1]))
      return ApplyConsoleOption(*alone, word, index, next);
    if (IsLongOptionWithOneHyphen(word)) return Refuse("", UnknownOptionReason(word));
    ApplyBundle(index, next);
  }

  // Refuses the word, applying nothing, when some letter of it is none of a bundle's.
  void ApplyBundle(size_t index, size_t& next) {
    const std::string_view letters = Word(index).substr(1);
    size_t count = 0;
    while (count < letters.size()) {
      const std::optional<ConsoleOption> option = FindShortOption(letters[count]);
      if (!option) {
        if (count == 0) return Refuse("", UnknownOptionReason(Word(index)));
        return Refuse("", UnknownLetterReason(Word(index), letters[count]));
      }
      ++count;
      if (TakesRunValue(*option)) break;
    }
    for (size_t i = 0; i < count; ++i) {
      const ConsoleOption option = *FindShortOption(letters[i]);
      const std::string typed = "-" + std::string(1, AsciiLower(letters.substr(i, 1))[0]);
      if (!TakesRunValue(option)) {
        ApplyConsoleOption(option, typed, index, next);
        continue;
      }
      std::optional<std::string> attached;
      if (i + 1 < letters.size()) attached = std::string(letters.substr(i + 1));
      ApplyRunOption(option, typed, index, attached, next);
    }
  }

  void ApplyConsoleOption(ConsoleOption option, std::string_view typed, size_t index,
                          size_t& next) {
    switch (option) {
      case ConsoleOption::Input:
      case ConsoleOption::Output:
      case ConsoleOption::Conversion: {
        std::optional<std::string> attached;
        if (typed.starts_with("--") && Word(index).find('=') != std::string_view::npos)
          attached = ParameterValue(parameters_, index);
        return ApplyRunOption(option, typed, index, attached, next);
      }
      case ConsoleOption::Debug:
        if (Applying()) run_->mode = RunMode::Debug;
        return WarnAboutSwitchValue(AsciiLower(typed), index);
      case ConsoleOption::Quiet:
        if (Applying()) options_.quiet = true;
        return WarnAboutSwitchValue(AsciiLower(typed), index);
      case ConsoleOption::Pause:
        if (Applying()) options_.pause = true;
        return WarnAboutSwitchValue(AsciiLower(typed), index);
      case ConsoleOption::DryRun:
        if (Applying()) options_.dryRun = true;
        return WarnAboutSwitchValue(AsciiLower(typed), index);
      case ConsoleOption::List:
        if (Applying()) options_.listImages = run_->consoleFlag = true;
        return WarnAboutSwitchValue(AsciiLower(typed), index);
      case ConsoleOption::NulSeparated:
        if (Applying()) options_.nulSeparated = true;
        return WarnAboutSwitchValue(AsciiLower(typed), index);
      case ConsoleOption::Profile:
        if (const std::optional<std::string> value = LongValue(typed, nullptr, index, true, next))
          ApplyProfile(*value);
        return;
      case ConsoleOption::Help:
      case ConsoleOption::Version:
        if (!helpOrVersion_) helpOrVersion_ = option;
        return;
      case ConsoleOption::Screenshots:
      case ConsoleOption::Uninstall:
        return Warn(FirstOnlyCommandWarning(Word(index)));
      case ConsoleOption::Unused:
        LongValue(typed, nullptr, index, false, next);
        return;
    }
  }

  // The input, output and conversion options: their value is `attached` (the rest of
  // a short option's word, what follows a long option's "=") or else the next
  // parameter. A value that looks like an option is left to be read as one.
  void ApplyRunOption(ConsoleOption option, std::string_view typed, size_t index,
                      std::optional<std::string> attached, size_t& next) {
    if (option == ConsoleOption::Input && Applying()) run_->consoleFlag = true;
    std::string value;
    if (attached) {
      value = std::move(*attached);
      if (!typed.starts_with("--") && value.starts_with('=')) {
        value.erase(0, 1);
        Warn(ValueAfterEqualsWarning(Word(index), value));
      }
    } else {
      value = std::string(Word(index + 1));
    }
    // After a long option's "=" the value is what the user wrote, whatever it begins with.
    const bool optionLike = value.starts_with('-') && !(option == ConsoleOption::Input && value == "-") &&
                            !(attached && typed.starts_with("--"));
    if (value.empty() || optionLike) return SyntaxError(typed, nullptr, value);
    if (!attached) next = index + 2;
    if (option != ConsoleOption::Conversion) value = Joined(typed, std::move(value), next);
    value = StripEnclosingQuotes(value);
    // A value made only of quotes would name the current folder or no format at all.
    if (value.empty()) return SyntaxError(typed, nullptr, value);
    if (!Applying()) return;
    if (option == ConsoleOption::Input) options_.inputs.push_back(value);
    else if (option == ConsoleOption::Output) run_->request.outputFolder = value;
    else run_->request.outputExtension = value;
  }

  void ApplySettingOption(const SettingDef& def, size_t index, size_t& next) {
    const std::string_view typed = TypedName(Word(index));
    if (def.form == OptionForm::Flag) {
      if (Applying()) ApplyOptionValue(*settings_, def, {});
      return WarnAboutSwitchValue(AsciiLower(def.option), index);
    }
    const std::optional<std::string> value =
        LongValue(typed, &def, index, def.form == OptionForm::Text, next);
    if (!value || !Applying()) return;
    ApplyOptionValue(*settings_, def, *value);
    if (std::optional<ValueProblem> problem = CheckOptionValue(def, *value)) {
      if (problem->refused) return Refuse(OptionErrorMessage(def), problem->text);
      if (problem->used) SetNumericSetting(*settings_, def, *problem->used);
      Warn(std::move(problem->text));
    }
  }

  // The entries of a profile are refused and warned of as the same options on the
  // command line; the first refusal makes the profile unusable.
  void ApplyProfile(const std::string& profile) {
    if (!Applying()) return;
    std::string refusal;
    const auto notice = [&](const ProfileEntry& entry) {
      if (!refusal.empty()) return;
      ValueProblem problem = ProfileEntryProblem(entry);
      if (problem.text.empty()) return;
      if (problem.refused) refusal = InProfile(profile, entry.line, problem.text);
      else Warn(InProfile(profile, entry.line, problem.text));
      if (problem.used) SetNumericSetting(*settings_, *entry.def, *problem.used);
    };
    bool withoutCliGroup = false;
    if (!LoadProfile(*settings_, profile, notice, &withoutCliGroup)) {
      const std::string problem = FileProblem(profile);
      Refuse(std::string(kProfileError),
             profile.empty() ? NeedsValueReason("--profile", nullptr, "")
                             : ShownName(Stream::Err, profile, kLongestName) + ": " +
                                   (problem.empty() ? "cannot be read" : problem));
    } else if (!refusal.empty()) {
      Refuse(std::string(kProfileError), refusal);
    } else if (withoutCliGroup) {
      Warn("profile " + ShownName(Stream::Err, profile, kLongestName) +
           " has no [CLI] group: nothing in it applies");
    }
  }

  // A profile entry is read like the option on the command line, except that it always
  // has a value: a switch set to "1" or to nothing says what the switch does anyway.
  // Nothing (an empty text) when the entry is taken as written.
  static ValueProblem ProfileEntryProblem(const ProfileEntry& entry) {
    if (entry.def && entry.def->form == OptionForm::Flag) {
      if (entry.value.empty() || entry.value == "1") return {};
      return {.text = ValueForSwitchWarning(AsciiLower(entry.def->option), entry.value)};
    }
    if (entry.def && TrimBlanks(entry.value).empty())
      return {.text = EmptyValueWarning(*entry.def).value_or("")};
    if (entry.def) return CheckOptionValue(*entry.def, entry.value).value_or(ValueProblem{});
    const std::optional<ConsoleOption> option = FindConsoleOption(AsciiUpper(entry.key));
    if (!option) return {.refused = true, .text = UnknownOptionReason(entry.key)};
    if (option == ConsoleOption::Unused) return {};
    return {.text = NotInProfileWarning(entry.key)};
  }

  // After a long switch, a text after "=" changes nothing.
  void WarnAboutSwitchValue(std::string_view optionName, size_t index) {
    const std::string_view parameter = Word(index);
    const size_t equals = parameter.find('=');
    if (parameter.starts_with("--") && equals != std::string_view::npos)
      Warn(ValueForSwitchWarning(optionName, parameter.substr(equals + 1)));
  }

  // The value of a long option: whatever follows its "=", or else the next parameter
  // unless that looks like an option; nullopt after a syntax error.
  std::optional<std::string> LongValue(std::string_view typed, const SettingDef* def,
                                       size_t index, bool joins, size_t& next) {
    const bool hasEquals = Word(index).find('=') != std::string_view::npos;
    std::string value = hasEquals ? ParameterValue(parameters_, index) : std::string(Word(index + 1));
    if (value.empty() || (!hasEquals && LooksLikeOption(value))) {
      SyntaxError(typed, def, value);
      return std::nullopt;
    }
    if (!hasEquals) next = index + 2;
    if (joins) value = StripEnclosingQuotes(Joined(typed, std::move(value), next));
    return value;
  }

  // `value` joined with the parameters from `next` on that belong to its quote, with a
  // warning naming them.
  std::string Joined(std::string_view typed, std::string value, size_t& next) {
    const size_t first = next;
    std::string joined = JoinSplitValue(parameters_, value, next);
    if (next != first) {
      std::vector<std::string> words = {std::move(value)};
      for (size_t i = first; i < next; ++i) words.emplace_back(Word(i));
      Warn(JoinedWordsWarning(AsciiLower(typed), words));
    }
    return joined;
  }

  void AddInput(std::string_view input) {
    if (Applying()) options_.inputs.emplace_back(input);
  }

  void SyntaxError(std::string_view typed, const SettingDef* def, std::string_view badValue) {
    Refuse(std::string(kSyntaxError), NeedsValueReason(typed, def, badValue));
  }

  // Ends what the walk applies: `message` is the error line's (may be empty), `reason`
  // what standard error says.
  void Refuse(std::string message, std::string reason) {
    if (!Applying()) return;
    options_.error = std::move(message);
    options_.errorReason = std::move(reason);
  }

  void Warn(std::string warning) {
    if (Applying()) options_.warnings.push_back(std::move(warning));
  }

  Parameters parameters_;
  Settings* settings_;
  ConversionRun* run_;
  ConsoleOptions options_;
  bool sawOption_ = false;
  bool endOfOptions_ = false;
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
  if (!value.starts_with('"') || (value.size() > 1 && value.ends_with('"'))) return value;
  for (size_t last = next; last < parameters.size(); ++last) {
    if (!TrimmedParameter(parameters, last).ends_with('"')) continue;
    for (; next <= last; ++next) value.append(" ").append(TrimmedParameter(parameters, next));
    break;
  }
  return value;
}

std::string StripEnclosingQuotes(std::string_view value) {
  if (value.size() < 2 || !value.starts_with('"') || !value.ends_with('"')) return std::string(value);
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
