#include "bash_completion.h"

#include "engine/core/format_catalogue.h"

namespace makedocs {
namespace {

// What an input may be: a file of a kind the program reads or a list file (and any
// folder), as the bash-completion framework's `_filedir` takes a pattern of extensions.
std::string InputFiles() {
  std::string pattern;
  std::vector<std::string> extensions = tolvane::RebuildInputExtensions();
  extensions.insert(extensions.end(), {"txt", "lst"});
  for (const std::string& extension : extensions) pattern += (pattern.empty() ? "" : "|") + extension;
  return "_filedir '@(" + pattern + ")'";
}

std::string Alternatives(const std::vector<std::string>& names) {
  std::string pattern;
  for (const std::string& name : names) {
    if (name.find_first_of("?*[") != std::string::npos) continue;  // not a pattern, not typed
    pattern += (pattern.empty() ? "" : "|") + name;
  }
  return pattern;
}

std::string Words(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : " ") + word;
  return list;
}

// The case branch that completes the value of `option`; empty when nothing is offered.
std::string ValueBranch(const OptionDoc& option) {
  std::string action;
  switch (option.kind) {
    case ValueKind::kFile:
      action = "_filedir";
      break;
    case ValueKind::kInput:
      action = InputFiles();
      break;
    case ValueKind::kFolder:
      action = "_filedir -d";
      break;
    case ValueKind::kWords:
      action = "COMPREPLY=($(compgen -W '" + Words(option.keywords) + "' -- \"${cur,,}\"))";
      break;
    case ValueKind::kOther:
      action = ":";  // a number, colour or text: nothing to offer
      break;
    case ValueKind::kNone:
      return {};
  }
  return "    " + Alternatives(option.names) + ")\n      " + action + "\n      return\n      ;;\n";
}

// What is offered for a "-" word: long options with a value end in "=".
std::string OptionWords(const std::vector<OptionSection>& sections) {
  std::vector<std::string> words;
  for (const OptionSection& section : sections)
    for (const OptionDoc& option : section.options)
      for (const std::string& name : option.names) {
        if (name.find_first_of("?*[") != std::string::npos) continue;
        words.push_back(name.starts_with("--") && !option.value.empty() ? name + "=" : name);
      }
  return Words(words);
}

}  // namespace

std::string BashCompletion(const std::vector<OptionSection>& sections) {
  std::string branches;
  for (const OptionSection& section : sections)
    for (const OptionDoc& option : section.options) branches += ValueBranch(option);

  return "# bash completion for tolvane(1), made from the program's own option table when\n"
         "# the program is built.\n"
         "\n"
         "_tolvane()\n"
         "{\n"
         "  local cur prev words cword split\n"
         "  _init_completion -s || return\n"
         "\n"
         "  # Option names are read in any letter case.\n"
         "  case ${prev,,} in\n" +
         branches +
         "  esac\n"
         "  $split && return\n"
         "\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W '" + OptionWords(sections) + "' -- \"${cur,,}\"))\n"
         "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n"
         "    return\n"
         "  fi\n"
         "  # Inputs given alone are converted, or open in the window.\n"
         "  " + InputFiles() + "\n"
         "} &&\n"
         "  complete -F _tolvane tolvane\n";
}

}  // namespace makedocs
