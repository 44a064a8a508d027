/*
 * Builds the HTML user manual by putting one heading and one options table per section where the
 * frame's options marker is. Each piece of option text goes through HtmlText. Slug turns section
 * titles and long option names into the ids of headings and rows.
 */
#include "manual_page.h"

#include <cctype>

namespace makedocs {
namespace {

std::string Code(const std::string& text) { return "<code>" + HtmlText(text) + "</code>"; }

// "<code>-i FILE</code>, <code>--input=FILE</code>"
std::string Synopsis(const OptionDoc& option) {
  std::string cell;
  for (const std::string& name : option.names) {
    if (!cell.empty()) cell += ", ";
    // Each name and its value share one code span, joined by "=" for a long name and a space for a
    // short one, as in "<code>--input=FILE</code>".
    cell += Code(option.value.empty() ? name
                                      : name + (name.starts_with("--") ? "=" : " ") + option.value);
  }
  return cell;
}

std::string Slug(const std::string& text) {
  std::string slug;
  for (const char c : text) {
    // Letters and digits are kept in lower case, and each run of other characters becomes one
    // hyphen. Leading hyphens never appear and trailing ones are cut below: "Rotation, size and
    // flipping" gives "rotation-size-and-flipping".
    if (std::isalnum(static_cast<unsigned char>(c)))
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
  }
  while (slug.ends_with('-')) slug.pop_back();
  return slug;
}

std::string Row(const OptionDoc& option) {
  std::string meaning = HtmlText(option.description);
  if (!option.keywords.empty()) {
    meaning += "<br>" + HtmlText(option.value) + " is one of: ";
    for (size_t i = 0; i < option.keywords.size(); ++i)
      meaning += (i == 0 ? "" : ", ") + Code(option.keywords[i]);
  }
  // The last name is taken as the long one, since names are listed short forms first; the option
  // needs at least one name.
  const std::string& longName = option.names.back();
  return "<tr id=\"option-" + Slug(longName) + "\"><td>" + Synopsis(option) + "</td><td>" +
         meaning + "</td><td>" + HtmlText(option.defaultText) + "</td></tr>\n";
}

std::string OptionTables(const std::vector<OptionSection>& sections) {
  std::string html;
  for (const OptionSection& section : sections) {
    html += "<h4 id=\"options-" + Slug(section.title) + "\">" + HtmlText(section.title) + "</h4>\n";
    html += "<table class=\"options\">\n<tr><th>Option</th><th>What it does</th><th>Default</th></tr>\n";
    for (const OptionDoc& option : section.options) html += Row(option);
    html += "</table>\n";
  }
  return html;
}

}  // namespace

// Quotes are escaped too, so the result can also go inside a double-quoted attribute value.
std::string HtmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ManualPage(const std::string& frame, const std::vector<OptionSection>& sections) {
  std::string page = frame;
  const std::string marker = "@OPTIONS@\n";
  // Only the first marker is replaced; a frame without the marker comes back unchanged.
  if (const size_t at = page.find(marker); at != std::string::npos)
    page.replace(at, marker.size(), OptionTables(sections));
  return page;
}

}  // namespace makedocs
