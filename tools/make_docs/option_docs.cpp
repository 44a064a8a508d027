/*
 * Gathers the documentation of the console options from the help text, the settings table, the
 * format catalogue and a notes file, and groups it into sections. ConsoleOptionDocs parses the
 * help lines. Lines of setting options are set aside as fallbacks, and the rest form the general
 * section. Each table row with an option then becomes an OptionDoc through SettingOption, which
 * layers help text, a note, generated depth text and a generic sentence. It takes the default from
 * settings reset for the console. Group sections follow in the order their first row appears in
 * the table.
 */
#include "option_docs.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <variant>

#include "cli/help_text.h"
#include "engine/core/format_catalogue.h"
#include "settings/setting_table.h"
#include "settings/settings.h"
#include "text/string_util.h"

namespace makedocs {
namespace {

using tolvane::AsciiLower;
using tolvane::OptionForm;
using tolvane::SettingDef;

// Section titles of the settings groups; a group missing here is shown by its name.
const std::map<std::string, std::string, std::less<>> kGroupTitles = {
    {"Input", "Reading icons"},
    {"Output", "Output formats"},
    {"Transform", "Rotation, size and flipping"},
    {"Adjustment", "Colours"},
    {"Frame", "Frame"},
    {"Watermark", "Watermark"},
    {"Advanced", "Naming, placement and runs"},
};

// The option of the help text that takes an output format.
constexpr std::string_view kConversionOption = "--conversion";
// The general option whose value completes as an input rather than as a plain file.
constexpr std::string_view kInputOption = "--input";

// One option line of the help text: "  -i FILE, --input=FILE     Set input ...".
struct HelpLine {
  // All names of one line in order; the last is taken as the long name.
  std::vector<std::string> names;
  // Only the last form's value is kept; for "-i FILE, --input=FILE" both forms give "FILE".
  std::string value;
  std::string description;
};

std::vector<std::string> HelpTextLines() {
  return tolvane::HelpText("tolvane", tolvane::RebuildInputExtensions());
}

std::optional<HelpLine> ParseHelpLine(std::string_view line) {
  line = tolvane::TrimBlanks(line);
  // Only lines starting with a hyphen after trimming are option lines; any other line gives
  // nothing.
  if (!line.starts_with('-')) return std::nullopt;
  // Two blanks end the synopsis; without them the whole line is the synopsis and the description
  // stays empty.
  const size_t gap = line.find("  ");
  HelpLine parsed;
  if (gap != std::string_view::npos) parsed.description = std::string(tolvane::TrimBlanks(line.substr(gap)));
  std::string_view synopsis = line.substr(0, gap);
  while (!synopsis.empty()) {
    const size_t comma = synopsis.find(", ");
    std::string_view form = synopsis.substr(0, comma);
    // Forms are split at ", ": "-i FILE, --input=FILE" gives "-i FILE" and then "--input=FILE".
    synopsis = comma == std::string_view::npos ? std::string_view() : synopsis.substr(comma + 2);
    // A blank or "=" separates name from value: "--input=FILE" gives the name "--input" and the
    // value "FILE", while "--quiet" gives a name alone.
    const size_t split = form.find_first_of(" =");
    parsed.names.emplace_back(form.substr(0, split));
    if (split != std::string_view::npos) parsed.value = std::string(form.substr(split + 1));
  }
  return parsed;
}

std::vector<HelpLine> HelpLines() {
  std::vector<HelpLine> lines;
  for (const std::string& text : HelpTextLines())
    if (std::optional<HelpLine> line = ParseHelpLine(text)) lines.push_back(std::move(*line));
  return lines;
}

std::string Join(const std::vector<std::string>& words, std::string_view separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : std::string(separator)) + word;
  return text;
}

std::string NumberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// The option's current value in a console run's settings, as the manual tells it. An
// option that turns a step on tells that the step is off without it.
std::string DefaultText(const SettingDef& def, const tolvane::Settings& settings) {
  // A setting that another member switches on reads "off" while that member differs from the value
  // its switch stores, whatever the setting's own value is.
  if (def.turnsOn && settings.*def.turnsOn != def.switchValue) return "off";
  if (def.dynamicDefault == tolvane::DynamicDefault::CurrentTime) return "the time of the run";
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = settings.*member;
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // An empty text default is written as "empty" so that the manual shows a word.
          return value.empty() ? "empty" : value;
        } else if (def.form == OptionForm::Flag) {
          // A flag reads "on" only when its member already holds the value the flag would store.
          return value == def.flagValue ? "on" : "off";
        } else if (def.form == OptionForm::Keyword) {
          // Keyword settings store a code, which is turned back into the keyword held by the reset
          // settings.
          return tolvane::CodeToKeyword(def, static_cast<int32_t>(value));
        } else {
          return NumberText(static_cast<double>(value));
        }
      },
      def.field);
}

// The keywords of a row's own list, lower case; entries sharing a code are all named.
std::vector<std::string> Keywords(const SettingDef& def) {
  std::vector<std::string> words;
  for (std::string_view entry : def.keywords) {
    std::string lower = AsciiLower(entry);
    // Splitting at "|" and blanks lists every spelling of one code: an entry "ONE|TWO" gives the
    // words "one" and "two".
    std::replace(lower.begin(), lower.end(), '|', ' ');
    std::istringstream split(lower);
    for (std::string word; split >> word;) words.push_back(word);
  }
  return words;
}

std::string PlainValueName(const SettingDef& def) {
  switch (def.form) {
    case OptionForm::Integer:
    case OptionForm::Decimal:
      return "NUM";
    case OptionForm::Keyword:
      return "WORD";
    case OptionForm::Text:
      return "TEXT";
    default:
      return {};
  }
}

ValueKind KindOf(std::string_view value, bool hasKeywords) {
  if (value.empty()) return ValueKind::kNone;
  // Keywords take priority over the value's name. Only the exact names "FILE", "PATH" and "FOLDER"
  // complete as paths; anything else is kOther.
  if (hasKeywords) return ValueKind::kWords;
  if (value == "FILE") return ValueKind::kFile;
  if (value == "PATH" || value == "FOLDER") return ValueKind::kFolder;
  return ValueKind::kOther;
}

// "JPG BPP" gives the description of a format's depth option.
std::string DepthDescription(const SettingDef& def) {
  // Only keys ending in " BPP" get this text; the lowered prefix names the format, so "JPG BPP"
  // looks up "jpg".
  if (!def.key.ends_with(" BPP")) return {};
  const std::string extension = AsciiLower(def.key.substr(0, def.key.size() - 4));
  const tolvane::OutputFormat* format = tolvane::FindOutputFormat(extension);
  if (!format) return {};
  std::string depths(format->depths);
  // Commas and blanks both separate depths: "8,24" ends in "one of 8, 24", and a single "24" ends
  // in just "24".
  std::replace(depths.begin(), depths.end(), ',', ' ');
  std::istringstream split(depths);
  std::vector<std::string> list;
  for (std::string depth; split >> depth;) list.push_back(depth);
  return "Bits per pixel of " + std::string(format->description) + " output (" + extension +
         "): 0 chooses the depth automatically; otherwise " + (list.size() > 1 ? "one of " : "") +
         Join(list, ", ") + ".";
}

OptionDoc SettingOption(const SettingDef& def, const tolvane::Settings& settings,
                        const OptionNotes& notes, const std::map<std::string, HelpLine>& help) {
  OptionDoc doc;
  const std::string name = AsciiLower(def.option);
  doc.names = {name};
  doc.keywords = def.form == OptionForm::Keyword ? Keywords(def) : std::vector<std::string>{};
  // The name taken from the form is the last fallback; a help line and then a note may replace it.
  doc.value = PlainValueName(def);
  // A note says more than the one line of --help, which stands in where there is none.
  if (const auto line = help.find(name); line != help.end()) {
    if (!line->second.value.empty()) doc.value = line->second.value;
    doc.description = line->second.description;
  }
  if (const auto note = notes.find(name); note != notes.end()) {
    if (!note->second.first.empty()) doc.value = note->second.first;
    // A note's description replaces the help line's even when it is empty, and then the depth text
    // or the generic sentence below fills the gap.
    doc.description = note->second.second;
  }
  if (doc.description.empty()) doc.description = DepthDescription(def);
  if (doc.description.empty())
    doc.description = "Sets " + std::string(def.key) + " (settings group " + std::string(def.group) + ").";
  // Flags show no value whatever the help line or note gave, so their kind becomes kNone.
  if (def.form == OptionForm::Flag) doc.value.clear();
  doc.kind = KindOf(doc.value, !doc.keywords.empty());
  doc.defaultText = DefaultText(def, settings);
  return doc;
}

}  // namespace

OptionNotes ReadOptionNotes(const std::string& text) {
  OptionNotes notes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string_view trimmed = tolvane::TrimBlanks(line);
    if (trimmed.empty() || trimmed.starts_with('#')) continue;
    // The synopsis runs to the first blank or tab. Its part before "=" is lowered into the key,
    // and the part after it is the value name: "--Frame-Colour=RGB  text" gives key
    // "--frame-colour" and value "RGB".
    const size_t gap = trimmed.find_first_of(" \t");
    const std::string_view synopsis = trimmed.substr(0, gap);
    const size_t equals = synopsis.find('=');
    const std::string description =
        gap == std::string_view::npos ? std::string() : std::string(tolvane::TrimBlanks(trimmed.substr(gap)));
    // A later line for the same option replaces an earlier one.
    notes[AsciiLower(synopsis.substr(0, equals))] = {
        equals == std::string_view::npos ? std::string() : std::string(synopsis.substr(equals + 1)),
        description};
  }
  return notes;
}

std::vector<std::string> HelpOptionNames(const std::vector<std::string>& helpLines) {
  std::vector<std::string> names;
  for (const std::string& text : helpLines)
    if (std::optional<HelpLine> line = ParseHelpLine(text))
      names.insert(names.end(), line->names.begin(), line->names.end());
  return names;
}

std::vector<OptionSection> ConsoleOptionDocs(const OptionNotes& notes) {
  tolvane::Settings settings;
  // Defaults come from settings reset for the console face, so the manual shows what a console run
  // starts with.
  tolvane::ResetSettings(settings, /*consoleFace=*/true);

  std::map<std::string, HelpLine> help;
  std::set<std::string> settingOptions;
  // These lowered names decide which help lines become fallbacks for setting rows rather than
  // entries of the general section.
  for (const SettingDef& def : tolvane::SettingTable())
    if (!def.option.empty()) settingOptions.insert(AsciiLower(def.option));

  OptionSection general{"General options", {}};
  for (const HelpLine& line : HelpLines()) {
    const std::string& longName = line.names.back();
    if (settingOptions.contains(longName)) {
      help[longName] = line;
      continue;
    }
    OptionDoc doc{.names = line.names, .value = line.value, .description = line.description};
    // The conversion option's keywords come from the format catalogue, and the catalogue's first
    // format is shown as its default.
    if (longName == kConversionOption) {
      for (const tolvane::OutputFormat& format : tolvane::OutputFormats())
        doc.keywords.emplace_back(format.extension);
      doc.defaultText = std::string(tolvane::OutputFormats().front().extension);
    }
    doc.kind = longName == kInputOption ? ValueKind::kInput : KindOf(doc.value, !doc.keywords.empty());
    general.options.push_back(std::move(doc));
  }

  std::vector<OptionSection> sections{std::move(general)};
  std::map<std::string, size_t> sectionOfGroup;
  for (const SettingDef& def : tolvane::SettingTable()) {
    if (def.option.empty()) continue;
    const std::string group(def.group);
    // A group gets its section when its first row appears, titled from kGroupTitles or by the
    // group name itself.
    if (!sectionOfGroup.contains(group)) {
      const auto title = kGroupTitles.find(group);
      sectionOfGroup[group] = sections.size();
      sections.push_back({title != kGroupTitles.end() ? title->second : group, {}});
    }
    // `help` holds only lines of setting options, so SettingOption finds the row's own help line
    // there by its lowered option name.
    sections[sectionOfGroup[group]].options.push_back(SettingOption(def, settings, notes, help));
  }
  return sections;
}

}  // namespace makedocs
