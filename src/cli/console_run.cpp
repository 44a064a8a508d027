#include "cli/console_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <new>
#include <thread>

#include "cli/console_output.h"
#include "cli/console_paths.h"
#include "cli/dry_run_lines.h"
#include "cli/existing_files_answer.h"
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
#include "settings/setting_table.h"

namespace tolvane {
namespace {

constexpr std::chrono::milliseconds kProgressInterval{250};

// The last lines of a dry run, which converts nothing and says so.
constexpr std::string_view kDryRunDone = "Dry run complete, nothing was written";
constexpr std::string_view kDryRunStopped = "Dry run stopped, nothing was written";
constexpr std::string_view kWouldBeConverted = "Files that would be converted: ";
constexpr std::string_view kWouldBeKept = "Files that would be kept (their outputs exist): ";
constexpr std::string_view kWouldBeRefused = "Files that would be refused: ";

// The lines of what an import left out, as warnings.
void PrintSkippedInputs(std::FILE* err, const ImportReport& report) {
  for (const SkippedInput& skipped : report.skipped) {
    std::string where;
    if (!skipped.listFile.empty())
      where = (skipped.listFile == "-" ? std::string("standard input")
                                       : ShownName(Stream::Err, skipped.listFile, kLongestName)) +
              ", line " + std::to_string(skipped.line) + ": ";
    PrintWarning(err, where + ShownName(Stream::Err, skipped.path, kLongestName) + ": " +
                          ShownName(Stream::Err, skipped.reason, kLongestName) + ", skipped");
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
        signals_(run_.control),
        asks_(!options.dryRun && settings_.existingFiles == static_cast<int32_t>(ExistingFiles::Ask)) {}

  int Run() {
    if (options_.listImages) return ListImages();
    report_.Status(Text("General", "Preparing"));
    if (!CheckInputs() || !CheckOutputFolder() || !Plan() || !CheckQuestion())
      return Finish(kExitInvalid);

    const int32_t imported = Import();
    if (signals_.Caught()) return Stopped();
    if (imported == 0) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Print(Text("Msg", "Empty input files"));
      return Finish(kExitIncomplete);
    }
    if (asks_ && !AskAboutExistingFiles()) {
      if (signals_.Caught()) return Stopped();
      report_.Print(Text("Msg", "Conversion is not complete"));
      PrintError(console_.err, "cancelled: nothing was written");
      return Finish(kExitIncomplete);
    }

    report_.Status(Text("General", "Converting"));
    const Progress done = Convert(imported);
    const int32_t converted = done.doneCount;
    // Files whose outputs were all there and kept: nothing of them was written, and they
    // count as done.
    const int32_t kept = done.keptCount;
    if (signals_.Caught()) {
      report_.Print(options_.dryRun ? std::string(kDryRunStopped) : Text("Msg", "Conversion is not complete"));
      report_.Status(options_.dryRun ? WouldBeConverted(converted, imported) : FilesConverted(converted, imported));
      if (!options_.dryRun) ReportKept(kept);
      return Finish(ExitCodeForSignal(signals_.Caught()));
    }
    if (!run_.stopReason.empty()) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Status(FilesConverted(converted, imported));
      ReportKept(kept);
      PrintError(console_.err, "the run stopped, as the file system is full: " +
                                   ShownName(Stream::Err, run_.stopReason, kLongestName) + "; " +
                                   std::to_string(imported - converted - kept) + " of " +
                                   std::to_string(imported) + " files were not converted");
      return Finish(kExitIncomplete);
    }
    const bool allConverted = converted + kept == imported && run_.importReport.skippedCount == 0;
    if (options_.dryRun) {
      // Printed in quiet mode too when nothing would convert, as "Conversion stopped" is.
      if (!options_.quiet || converted + kept == 0) {
        report_.Print(kDryRunDone);
        report_.Print(WouldBeConverted(converted, imported));
        if (kept > 0) report_.Print(std::string(kWouldBeKept) + std::to_string(kept));
        report_.Print(std::string(kWouldBeRefused) + std::to_string(imported - converted - kept));
      }
      return Finish(allConverted ? kExitSuccess : kExitIncomplete);
    }
    if (converted + kept > 0) {
      report_.Status(Text("Msg", "Conversion complete"));
      report_.Status(FilesConverted(converted, imported));
      ReportKept(kept);
    } else {
      report_.Print(Text("Msg", "Conversion is not complete"));
    }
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

  static std::string WouldBeConverted(int32_t converted, int32_t imported) {
    return std::string(kWouldBeConverted) + std::to_string(converted) + " of " + std::to_string(imported);
  }

  // "ask" needs a terminal to ask on: standard input, which must not be a list of
  // inputs ("-i -") then.
  bool CheckQuestion() {
    if (!asks_) return true;
    const bool listOnInput = std::ranges::find(options_.inputs, "-") != options_.inputs.end();
    if (!listOnInput && CanAskOn(STDIN_FILENO)) return true;
    return report_.Fail("", std::string("--existing=ask: there is no terminal to ask on (") +
                                (listOnInput ? "standard input holds the list of inputs"
                                             : "standard input is not one") +
                                "); choose --existing=replace, --existing=keep or --existing=rename");
  }

  // Asks what to do with the files that outputs would replace, when there are any, and
  // plans the run with the answer; false when the user cancelled or a signal came.
  bool AskAboutExistingFiles() {
    const int32_t count = CountReplacedOutputs(run_, *run_.plan);
    if (signals_.Caught()) return false;
    if (count == 0) return true;
    const std::optional<ExistingFiles> answer = tolvane::AskAboutExistingFiles(
        count, run_.request.outputFolder, console_.err, STDIN_FILENO,
        [this] { return signals_.Caught() != 0; });
    if (!answer) return false;
    auto plan = std::make_shared<ConversionPlan>(*run_.plan);
    plan->existingFiles = *answer;
    run_.plan = std::move(plan);
    return true;
  }

  // Each input read as a file, a list or a folder (ReadInputName). A single input must
  // be there; of several, one that is not is left out with a warning, as what a list
  // names is.
  bool CheckInputs() {
    ReadInputs();
    if (inputs_.size() != 1 || inputs_.front().path == "-") return true;
    const NamedInput& input = inputs_.front();
    const std::string typed = ShownName(Stream::Err, options_.inputs.front(), kLongestName);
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
                                  ShownName(Stream::Err, common->empty() ? "./" : *common, kLongestName) +
                                  " and " +
                                  ShownName(Stream::Err, home.empty() ? "./" : home, kLongestName) +
                                  "): name the output folder with -o");
      }
      folder = common.value_or(InputHomeFolder(inputs_.front(), options_.inputs.front()));
    }
    report_.Echo("Output: ", folder);
    const std::string typed = ShownName(Stream::Err, folder.empty() ? "./" : folder, kLongestName);
    folder = CompleteFolder(folder, console_.currentFolder);
    if (std::string problem = FolderProblem(folder); !problem.empty())
      return report_.Fail("Error: Invalid output folder", typed + ": " + problem);
    // A folder the run cannot write into fails before the run, not file by file.
    if (const std::string problem = OutputFolderProblem(folder); !problem.empty())
      return report_.Fail("Error: Invalid output folder", ShownName(Stream::Err, problem, kLongestName));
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
    report_.Echo("Existing Files: ", CurrentKeyword(settings_, "Advanced", "Existing Files"));
    report_.Echo("Follow Links: ", std::to_string(settings_.followLinks));
    report_.Echo("Jobs: ", std::to_string(settings_.conversionJobs));
    if (settings_.conversionJobs > kMaxJobs)
      PrintWarning(console_.err, "--jobs=" + std::to_string(settings_.conversionJobs) + ": outside 0 to " +
                                     std::to_string(kMaxJobs) + ", " + std::to_string(kMaxJobs) +
                                     " is used");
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
      const Checked<InputImages> icon = InputImages::Open(entry.path, {.control = &run_.control});
      if (signals_.Caught()) return ExitCodeForSignal(signals_.Caught());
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
    DryRunLines listing(console_.out, debug_,
                        settings_.existingFiles == static_cast<int32_t>(ExistingFiles::Ask), progress);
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
    report_.Print(options_.dryRun ? std::string(kDryRunStopped) : Text("Msg", "Conversion is not complete"));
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
  // `--existing=ask` in a real run: the user is asked before the run.
  const bool asks_;
  std::vector<NamedInput> inputs_;
};

}  // namespace

int RunConsoleConversion(ConsoleContext& console, const ConsoleOptions& options) {
  return ConsoleRun(console, options).Run();
}

}  // namespace tolvane
