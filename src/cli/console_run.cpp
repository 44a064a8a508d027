#include "cli/console_run.h"

#include <sys/stat.h>

#include <optional>
#include <new>
#include <thread>

#include "cli/console_output.h"
#include "cli/console_paths.h"
#include "cli/dry_run_lines.h"
#include "program/exit_codes.h"
#include "cli/image_listing.h"
#include "cli/progress_line.h"
#include "cli/setting_checks.h"
#include "program/stderr_lines.h"
#include "cli/stop_signals.h"
#include "engine/run/conversion_worker.h"
#include "engine/core/format_catalogue.h"
#include "engine/input/input_images.h"
#include "engine/input/input_import.h"
#include "engine/run/output_folder.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace tolvane {
namespace {

constexpr std::chrono::milliseconds kProgressInterval{250};

// The lines of what an import left out, as warnings.
void PrintSkippedInputs(std::FILE* err, const ImportReport& report) {
  for (const SkippedInput& skipped : report.skipped) {
    std::string where;
    if (!skipped.listFile.empty())
      where = (skipped.listFile == "-" ? std::string("standard input")
                                       : EscapeForTerminal(skipped.listFile, kLongestName)) +
              ", line " + std::to_string(skipped.line) + ": ";
    PrintWarning(err, where + EscapeForTerminal(skipped.path, kLongestName) + ": " +
                          EscapeForTerminal(skipped.reason, kLongestName) + ", skipped");
  }
  const auto untold = report.skippedCount - static_cast<int64_t>(report.skipped.size());
  if (untold > 0) PrintWarning(err, std::to_string(untold) + " more inputs skipped");
  if (report.folderLinksNotFollowed > 0)
    PrintWarning(err, std::to_string(report.folderLinksNotFollowed) +
                          (report.folderLinksNotFollowed == 1 ? " link to a folder was"
                                                              : " links to folders were") +
                          " not followed (--follow-links follows them)");
}

class ConsoleRun {
 public:
  ConsoleRun(ConsoleContext& console, const ConsoleOptions& options)
      : console_(console),
        settings_(console.settings),
        run_(console.run),
        options_(options),
        debug_(console.run.mode == RunMode::Debug),
        report_(console.out, console.err, options.quiet, debug_),
        signals_(run_.control) {}

  int Run() {
    if (options_.listImages) return ListImages();
    report_.Status(Text("General", "Preparing"));
    if (!CheckInputs() || !CheckOutputFolder() || !Plan()) return Finish(kExitInvalid);

    const int32_t imported = Import();
    if (signals_.Caught()) return Stopped();
    if (imported == 0) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Print(Text("Msg", "Empty input files"));
      return Finish(kExitIncomplete);
    }

    report_.Status(Text("General", "Converting"));
    const Progress done = Convert(imported);
    const int32_t converted = done.doneCount;
    if (signals_.Caught()) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Status(FilesConverted(converted, imported));
      ReportKept(done.keptCount);
      return Finish(ExitCodeForSignal(signals_.Caught()));
    }
    // Files whose outputs were all there already and kept count as done.
    if (converted + done.keptCount > 0) {
      report_.Status(Text("Msg", "Conversion complete"));
      report_.Status(FilesConverted(converted, imported));
      ReportKept(done.keptCount);
    } else {
      report_.Print(Text("Msg", "Conversion is not complete"));
    }
    const bool allConverted =
        converted + done.keptCount == imported && run_.importReport.skippedCount == 0;
    return Finish(allConverted ? kExitSuccess : kExitIncomplete);
  }

 private:
  std::string Text(std::string_view group, std::string_view key) {
    return console_.texts.LookupText(group, key);
  }

  std::string FilesConverted(int32_t converted, int32_t imported) {
    return FillPlaceholders(Text("Msg", "Files converted"), std::to_string(converted),
                            std::to_string(imported));
  }

  // The files of which nothing was written, as every output was there and kept.
  void ReportKept(int32_t kept) {
    if (kept > 0) report_.Status(FillPlaceholders(Text("Msg", "Files kept"), std::to_string(kept)));
  }

  // Each input read as a file, a list or a folder (ReadInputName). A single input must
  // be there; of several, one that is not is left out with a warning, as what a list
  // names is.
  bool CheckInputs() {
    ReadInputs();
    if (inputs_.size() != 1 || inputs_.front().path == "-") return true;
    const NamedInput& input = inputs_.front();
    const std::string typed = EscapeForTerminal(options_.inputs.front(), kLongestName);
    if (input.kind == NamedInput::Kind::Folder) {
      if (std::string problem = FolderProblem(input.path); !problem.empty())
        return report_.Fail("Error: Invalid input folder", typed + ": " + problem);
    } else if (std::string problem = FileProblem(input.path); !problem.empty()) {
      return report_.Fail("Error: Invalid input file", typed + ": " + problem);
    }
    return true;
  }

  // Without an output option the outputs go next to the inputs, which must then lie in
  // one folder; one that is not there (and will be left out) does not count.
  bool CheckOutputFolder() {
    std::string& folder = run_.request.outputFolder;
    if (folder.empty()) {
      std::optional<std::string> common;
      for (size_t i = 0; i < inputs_.size(); ++i) {
        struct stat info {};
        if (inputs_[i].path != "-" && stat(inputs_[i].path.c_str(), &info) != 0) continue;
        const std::string home = InputHomeFolder(inputs_[i], options_.inputs[i]);
        if (!common) common = home;
        if (CompleteFolder(home, console_.currentFolder) != CompleteFolder(*common, console_.currentFolder))
          return report_.Fail("Error: Invalid output folder",
                              "the inputs lie in several folders (" +
                                  EscapeForTerminal(common->empty() ? "./" : *common, kLongestName) +
                                  " and " +
                                  EscapeForTerminal(home.empty() ? "./" : home, kLongestName) +
                                  "): name the output folder with -o");
      }
      folder = common.value_or(InputHomeFolder(inputs_.front(), options_.inputs.front()));
    }
    report_.Echo("Output: ", folder);
    const std::string typed = EscapeForTerminal(folder.empty() ? "./" : folder, kLongestName);
    folder = CompleteFolder(folder, console_.currentFolder);
    if (std::string problem = FolderProblem(folder); !problem.empty())
      return report_.Fail("Error: Invalid output folder", typed + ": " + problem);
    // A folder the run cannot write into fails before the run, not file by file.
    if (const std::string problem = OutputFolderProblem(folder); !problem.empty())
      return report_.Fail("Error: Invalid output folder", EscapeForTerminal(problem, kLongestName));
    return true;
  }

  // The format (bmp without a conversion option) and the settings it uses, echoed and
  // checked in order; the plan of the run.
  bool Plan() {
    std::string& extension = run_.request.outputExtension;
    if (extension.empty()) extension = std::string(OutputFormats().front().extension);
    const PlanOutcome outcome = PlanConversion(
        settings_,
        {.outputFolder = run_.request.outputFolder, .outputExtension = extension,
         .identifyInputs = debug_, .dryRun = options_.dryRun},
        [this](std::string_view label, std::string_view value) { report_.Echo(label, value); });
    if (!outcome.plan)
      return report_.Fail(ConsoleErrorLine(outcome.problem, extension),
                          ConsoleErrorReason(outcome.problem, settings_, extension));
    run_.plan = outcome.plan;
    return true;
  }

  void ReadInputs() {
    for (const std::string& typed : options_.inputs) {
      report_.Echo("Input: ", typed);
      inputs_.push_back(ReadInputName(typed, console_.currentFolder));
    }
  }

  // Fills the input list from the inputs, and warns of what it left out; the number of
  // files added.
  int32_t ImportInputs() {
    run_.importRules = {.followLinks = settings_.followLinks != 0,
                        .listSeparator = options_.nulSeparated ? '\0' : '\n'};
    std::thread thread = StartImport(
        run_, [inputs = inputs_](ImportState& run) { ImportNamedInputs(run, inputs); });
    KeepStopRequest();
    thread.join();
    PrintSkippedInputs(console_.err, run_.importReport);
    return ReadProgress(run_).doneCount;
  }

  int32_t Import() {
    report_.Status(Text("General", "Importing"));
    const int32_t imported = ImportInputs();
    if (!signals_.Caught())
      report_.Status(FillPlaceholders(Text("Msg", "Import complete"), std::to_string(imported)));
    return imported;
  }

  // "--list": the images of every file the inputs name, and nothing written.
  int ListImages() {
    ReadInputs();
    ImportInputs();
    bool allRead = run_.importReport.skippedCount == 0;
    for (const InputEntry& entry : run_.inputList.EntriesFrom()) {
      if (signals_.Caught()) return ExitCodeForSignal(signals_.Caught());
      const Checked<InputImages> icon = InputImages::Open(entry.path);
      if (!icon) {
        PrintLine(console_.out, ImageListingFailure(entry.path, icon.reason()));
        allRead = false;
        continue;
      }
      for (const std::string& line : ImageListingLines(entry.path, *icon)) PrintLine(console_.out, line);
      for (int index = 0; index < icon->ImageCount(); ++index)
        allRead = allRead && icon->Problem(index).empty();
    }
    return allRead && run_.inputList.Size() > 0 ? kExitSuccess : kExitIncomplete;
  }

  // Converts the input list, or in a dry run lists what converting would write; the
  // progress block at the end, with the files converted and kept. The progress line is
  // drawn while the worker runs and cleared before anything else is printed.
  Progress Convert(int32_t imported) {
    ProgressLine progress(console_.err,
                          CanRedrawLines(console_.err) && !options_.quiet && !debug_, imported);
    ConsoleRunLines lines(console_.out, console_.err, debug_, progress);
    DryRunLines listing(console_.out, debug_, progress);
    std::thread worker =
        StartRun(run_, options_.dryRun ? static_cast<RunObserver*>(&listing) : &lines);
    KeepStopRequest();
    while (!run_.control.WaitUntilFinished(kProgressInterval)) {
      try {
        progress.Show(ReadProgress(run_));
      } catch (const std::bad_alloc&) {
        // The progress line waits for memory; the run goes on.
      }
    }
    worker.join();
    progress.Clear();
    return ReadProgress(run_);
  }

  // A worker's start clears any earlier stop request; one from a signal must stand.
  void KeepStopRequest() {
    if (signals_.Caught()) run_.control.RequestCancel();
  }

  int Stopped() {
    report_.Print(Text("Msg", "Conversion is not complete"));
    return Finish(ExitCodeForSignal(signals_.Caught()));
  }

  // The watermark's font and picture are held only for the run.
  int Finish(int exitCode) {
    run_.plan.reset();
    return exitCode;
  }

  ConsoleContext& console_;
  Settings& settings_;
  ConversionRun& run_;
  const ConsoleOptions& options_;
  const bool debug_;
  ConsoleReport report_;
  StopSignals signals_;
  std::vector<NamedInput> inputs_;
};

}  // namespace

int RunConsoleConversion(ConsoleContext& console, const ConsoleOptions& options) {
  return ConsoleRun(console, options).Run();
}

}  // namespace tolvane
