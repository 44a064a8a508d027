/*
 * Builds the roff manual page by filling a hand-written frame with generated option entries and
 * caller-supplied fields. RoffText escapes each piece of free text. Synopsis and OptionEntries lay
 * out a ".SS" heading per section and a ".TP" entry per option. ManPage swaps in the options
 * marker first and then each field.
 */
#include "man_page.h"

#include <sstream>

namespace makedocs {
namespace {

std::string Bold(const std::string& text) { return "\\fB" + RoffText(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + RoffText(text) + "\\fR"; }

// "\fB\-i\fR \fIFILE\fR, \fB\-\-input\fR=\fIFILE\fR"
std::string Synopsis(const OptionDoc& option) {
  std::string line;
  for (const std::string& name : option.names) {
    if (!line.empty()) line += ", ";
    line += Bold(name);
    // Long names join their value with "=" and short ones with a space: "-i" with "FILE" gives "-i
    // FILE", and "--input" gives "--input=FILE".
    if (!option.value.empty()) line += (name.starts_with("--") ? "=" : " ") + Italic(option.value);
  }
  return line;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::string Sentence(std::string text) {
  // A period is added only when one is missing, so a description already ending in "." is not
  // doubled; an empty text stays empty.
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string OptionEntries(const std::vector<OptionSection>& sections) {
  std::string roff;
  for (const OptionSection& section : sections) {
    roff += ".SS \"" + section.title + "\"\n";
    for (const OptionDoc& option : section.options) {
      roff += ".TP\n" + Synopsis(option) + "\n" + RoffText(Sentence(option.description)) + "\n";
      if (!option.keywords.empty())
        roff += Italic(option.value) + " is one of: " + RoffText(Join(option.keywords)) + ".\n";
      if (!option.defaultText.empty()) roff += "Default: " + RoffText(option.defaultText) + ".\n";
    }
  }
  return roff;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The next search starts after the inserted text, so a replacement that itself contains `from`
  // is not replaced again, which would otherwise never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string RoffText(const std::string& text) {
  std::string out;
  bool wordStart = true;
  bool inOption = false;
  for (const char c : text) {
    if (out.empty() || out.back() == '\n') {
      // roff reads a line that starts with "." or "'" as a request; the zero-width "\&" in front
      // makes it print as text.
      if (c == '.' || c == '\'') out += "\\&";
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (wordStart || inOption)) {
      out += "\\-";
      inOption = true;
    } else {
      out += c;
    }
    // A space, a newline, "(" or a double quote starts a new word and ends an option's run of
    // escaped hyphens.
    wordStart = c == ' ' || c == '\n' || c == '(' || c == '"';
    if (wordStart) inOption = false;
  }
  return out;
}

std::string ManPage(const std::string& frame, const std::vector<OptionSection>& sections,
                    const std::map<std::string, std::string>& fields) {
  std::string page = frame;
  // The marker includes its newline, so the entries, each ending in a newline, take over the
  // marker's whole line.
  ReplaceAll(page, "@OPTIONS@\n", OptionEntries(sections));
  for (const auto& [name, text] : fields) ReplaceAll(page, "@" + name + "@", text);
  return page;
}

}  // namespace makedocs
