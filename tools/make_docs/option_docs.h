// Every console option as the manual page and the shell completion describe it,
// gathered from the program itself: the help text (names, values and descriptions of
// the options it lists), the settings table (every setting option with its value form,
// keywords and console default), the format catalogue (the output formats and their
// depths) and a file of notes for the options that the help text leaves out.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace makedocs {

// What the shell completes after an option.
enum class ValueKind {
  kNone,     // a flag or a one-shot command
  kFile,     // a path to a file
  kInput,    // an input: a file of a kind the program reads, a list file or a folder
  kFolder,   // a path to a folder
  kWords,    // one of `keywords`
  kOther,    // a number, a colour or a text
};

struct OptionDoc {
  std::vector<std::string> names{};  // as typed, short forms first: "-i", "--input"
  std::string value{};               // the value's name ("FILE", "NUM"); empty for none
  ValueKind kind = ValueKind::kNone;
  std::string description{};
  std::vector<std::string> keywords{};  // lower case, for kWords
  std::string defaultText{};            // empty when the option has no default to tell
};

struct OptionSection {
  std::string title;
  std::vector<OptionDoc> options;
};

// Option name (lower case, with "--") to value name and description, read from a file
// of lines "--name[=VALUE]  text"; lines starting with "#" and blank lines are skipped.
using OptionNotes = std::map<std::string, std::pair<std::string, std::string>>;
OptionNotes ReadOptionNotes(const std::string& text);

// The options of the help text that no setting stands behind come first, in the help
// text's order; then the setting options by settings group, in the table's order.
std::vector<OptionSection> ConsoleOptionDocs(const OptionNotes& notes);

// The option names of the help text's option lines ("-i", "--input", ...), in order.
std::vector<std::string> HelpOptionNames(const std::vector<std::string>& helpLines);

}  // namespace makedocs
