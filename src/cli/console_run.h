// The console's conversion run: check the input, output folder, format and settings,
// import the input files, convert them and report.
#pragma once

#include <cstdio>
#include <string>

#include "cli/option_walk.h"
#include "engine/run/conversion_run.h"
#include "settings/settings.h"
#include "text/language_table.h"

namespace tolvane {

// What the console face works on. Everything lives as long as the process.
struct ConsoleContext {
  Settings& settings;
  ConversionRun& run;
  LanguageTable& texts;
  std::FILE* out;
  std::string currentFolder;  // relative paths are taken from here; ends in "/"
  std::string programFolder;  // the folder of the program file; ends in "/"
  std::string programName;    // the program file's name without folder and extension
  std::FILE* err = stderr;    // failed files, warnings and the progress line
};

// Runs the conversion that the options set up: the inputs in their order (files, list
// files "*.txt"/"*.lst", standard input "-", folders), the output folder (next to the
// inputs when empty, which must then share one folder) and the output extension
// ("bmp" when empty). A single input must exist ("Error: Invalid input file"); of
// several, what is missing or of another kind is left out with a warning, as are the
// list entries that name nothing. With `quiet` only errors and the "stopped" lines are
// printed; the debug mode marker adds the settings echo and the worker's per-file
// lines. Every error line has its reason on the error stream, every file that fails
// gets a line with its reason there, and when that is a terminal (neither quiet nor
// debug) a progress line shows while the files convert. SIGINT, SIGTERM and SIGHUP stop
// the run at its next safe point, and so does a file system that is full, at the first
// file that cannot be written for want of room ("Conversion stopped", the reason on the
// error stream). With `Existing Files` "ask" the user is asked on the terminal, once
// after the import, what to do with the files that outputs would replace; without a
// terminal to ask on that is a failed check. Returns the exit code: kExitSuccess when
// every imported file was converted and no input was left out, kExitIncomplete
// otherwise (none imported, a full file system and a cancelled question included),
// kExitInvalid when a check failed before anything was imported, and 128 + the
// signal's number when a signal stopped the run.
//
// A dry run (`dryRun`) plans, imports and walks the input list through naming and the
// checks the same way, and writes nothing: instead of the per-file lines it prints one
// line per output on standard output (DryRunLines), even when quiet. Its status lines
// and exit code are those the real run would give; its last lines say that nothing was
// written and how many files would be converted and refused, never that the conversion
// is complete.
//
// A listing (`listImages`) imports the inputs the same way and prints the images of
// each file (ImageListingLines) instead of converting; kExitIncomplete when a file or
// an image does not read, or an input was left out.
int RunConsoleConversion(ConsoleContext& console, const ConsoleOptions& options);

}  // namespace tolvane
