// Writes the manual page tolvane(1), the bash completion and the HTML user manual from
// the program's own option table, so that none of them can drift from what the program
// accepts.
//
// Usage: make_docs NOTES FRAME MAN_OUT COMPLETION_OUT MANUAL_FRAME MANUAL_OUT NAME=TEXT...
// NOTES is data/man/option-notes, FRAME the manual page's hand-written frame; every
// NAME=TEXT fills "@NAME@" in that frame, and "@FORMATS@" gets the output formats.
// MANUAL_FRAME is the user manual with "@OPTIONS@" where the option tables go.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bash_completion.h"
#include "engine/core/format_catalogue.h"
#include "man_page.h"
#include "manual_page.h"
#include "option_docs.h"

namespace {

bool ReadText(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return static_cast<bool>(in) || in.eof();
}

bool WriteText(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr,
                 "usage: make_docs NOTES FRAME MAN_OUT COMPLETION_OUT MANUAL_FRAME MANUAL_OUT "
                 "NAME=TEXT...\n");
    return 2;
  }
  std::string notes;
  std::string frame;
  std::string manualFrame;
  if (!ReadText(argv[1], notes) || !ReadText(argv[2], frame) || !ReadText(argv[5], manualFrame)) {
    std::fprintf(stderr, "make_docs: cannot read %s, %s or %s\n", argv[1], argv[2], argv[5]);
    return 1;
  }
  std::map<std::string, std::string> fields;
  for (int i = 7; i < argc; ++i) {
    const std::string field = argv[i];
    const size_t equals = field.find('=');
    if (equals != std::string::npos) fields[field.substr(0, equals)] = makedocs::RoffText(field.substr(equals + 1));
  }
  std::string formats;
  for (const tolvane::OutputFormat& format : tolvane::OutputFormats())
    formats += (formats.empty() ? "" : ", ") + std::string(format.extension);
  fields["FORMATS"] = formats;
  const auto sections = makedocs::ConsoleOptionDocs(makedocs::ReadOptionNotes(notes));
  if (!WriteText(argv[3], makedocs::ManPage(frame, sections, fields)) ||
      !WriteText(argv[4], makedocs::BashCompletion(sections)) ||
      !WriteText(argv[6], makedocs::ManualPage(manualFrame, sections))) {
    std::fprintf(stderr, "make_docs: cannot write %s, %s or %s\n", argv[3], argv[4], argv[6]);
    return 1;
  }
  return 0;
}
