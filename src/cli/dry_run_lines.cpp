/*
 * Builds the tab-separated lines a dry run prints, and prints them per file as the worker reports
 * each outcome. FileDone hands an outcome to Print, which writes above the progress line so the
 * two never mix. A file with any refused output lists only its refused outputs unless it
 * converted, a converted file lists every output, and any other file gets one failure line. If
 * even building a line runs out of memory, a fixed warning goes to standard error instead.
 */
#include "cli/dry_run_lines.h"

#include <algorithm>
#include <new>

#include "cli/console_output.h"
#include "program/stderr_lines.h"

namespace tolvane {
namespace {

std::string Shown(const std::string& text) { return ShownName(Stream::Out, text, kLongestName); }

}  // namespace

std::string DryRunLine(const std::string& inputPath, const NamedOutput& output, bool asks) {
  std::string line = Shown(inputPath) + "\t" + std::to_string(output.imageNumber) + "\t" +
                     Shown(output.path);
  std::string marks;
  const auto mark = [&marks](const std::string& text) {
    // The first mark is set off by a tab and later ones by "; ", so two marks read "\trenamed from
    // a.bmp; replaces an existing file".
    marks += (marks.empty() ? "\t" : "; ") + text;
  };
  if (!output.wanted.empty()) mark("renamed from " + Shown(output.wanted));
  if (output.refused) mark("refused: it would replace a file this run reads");
  if (output.replacesFile)
    mark(asks ? "the run asks before it replaces the existing file" : "replaces an existing file");
  if (output.kept) mark("keeps the existing file");
  return line + marks;
}

std::string DryRunFailureLine(const std::string& inputPath, const std::string& reason) {
  return Shown(inputPath) + "\t-\t-\tfails: " + Shown(reason);
}

void DryRunLines::FileDone(const FileOutcome& outcome) {
  try {
    Print(outcome);
  } catch (const std::bad_alloc&) {
    // Even the lines cannot be made: say so without making any.
    progress_.Above([&] { std::fputs("tolvane: warning: not enough memory to list a file\n", stderr); });
  }
}

void DryRunLines::Print(const FileOutcome& outcome) {
  progress_.Above([&] {
    if (debug_) PrintFileHeader(out_, outcome);
    const bool refused = std::ranges::any_of(outcome.outputs, &NamedOutput::refused);
    if (!outcome.converted && !refused) {
      PrintLine(out_, DryRunFailureLine(outcome.inputPath, outcome.reason));
      return;
    }
    for (const NamedOutput& output : outcome.outputs)
      if (outcome.converted || output.refused) PrintLine(out_, DryRunLine(outcome.inputPath, output, asks_));
  });
}

}  // namespace tolvane
