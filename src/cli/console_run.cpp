#include "cli/console_run.h"

#include <unistd.h>

#include <new>
#include <thread>

#include "cli/console_output.h"
#include "cli/console_paths.h"
#include "cli/dry_run_lines.h"
#include "cli/exit_codes.h"
#include "cli/progress_line.h"
#include "cli/setting_checks.h"
#include "cli/stderr_lines.h"
#include "cli/stop_signals.h"
#include "engine/conversion_worker.h"
#include "engine/format_catalogue.h"
#include "engine/input_import.h"
#include "engine/output_folder.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace tolvane {
namespace {

constexpr std::chrono::milliseconds kProgressInterval{250};

class ConsoleRun {
 public:
  ConsoleRun(ConsoleContext& console, bool quiet, bool dryRun)
      : console_(console),
        settings_(console.settings),
        run_(console.run),
        quiet_(quiet),
        dryRun_(dryRun),
        debug_(console.run.modeMarker == "DEBUG"),
        report_(console.out, quiet, debug_),
        signals_(run_.control) {}

  int Run() {
    report_.Status(Text("General", "Preparing"));
    if (!CheckInput() || !CheckOutputFolder() || !Plan()) return Finish(kExitInvalid);

    const int32_t imported = Import();
    if (signals_.Caught()) return Stopped();
    if (imported == 0) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Print(Text("Msg", "Empty input files"));
      return Finish(kExitIncomplete);
    }

    report_.Status(Text("General", "Converting"));
    const int32_t converted = Convert(imported);
    if (signals_.Caught()) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Status(FilesConverted(converted, imported));
      return Finish(ExitCodeForSignal(signals_.Caught()));
    }
    if (converted > 0) {
      report_.Status(Text("Msg", "Conversion complete"));
      report_.Status(FilesConverted(converted, imported));
    } else {
      report_.Print(Text("Msg", "Conversion is not complete"));
    }
    return Finish(converted < imported ? kExitIncomplete : kExitSuccess);
  }

 private:
  std::string Text(std::string_view group, std::string_view key) {
    return console_.texts.LookupText(group, key);
  }

  std::string FilesConverted(int32_t converted, int32_t imported) {
    return FillPlaceholders(Text("Msg", "Files converted"), std::to_string(converted),
                            std::to_string(imported));
  }

  // The input is a folder when one exists there; otherwise a file when something else
  // exists there or its last component has an extension, else a folder.
  bool CheckInput() {
    const std::string input = run_.baseFolder;
    report_.Echo("Input: ", input);
    if (NamesInputFile(input, console_.currentFolder)) {
      run_.currentInputPath = input;
      run_.baseFolder.clear();
      if (RegularFileSize(input) <= 0) return report_.Fail("Error: Invalid input file");
      return true;
    }
    run_.baseFolder = CompleteFolder(input, console_.currentFolder);
    if (!IsDirectory(run_.baseFolder)) return report_.Fail("Error: Invalid input folder");
    return true;
  }

  // Without an output option the outputs go next to the input.
  bool CheckOutputFolder() {
    std::string& folder = run_.description.outputFolder;
    if (folder.empty())
      folder = run_.baseFolder.empty() ? FolderPart(run_.currentInputPath) : run_.baseFolder;
    report_.Echo("Output: ", folder);
    folder = CompleteFolder(folder, console_.currentFolder);
    if (!IsDirectory(folder)) return report_.Fail("Error: Invalid output folder");
    // A folder the run cannot write into fails before the run, not file by file.
    if (const std::string problem = OutputFolderProblem(folder); !problem.empty()) {
      PrintError(console_.err, EscapeForTerminal(problem, 4096));
      return report_.Fail("Error: Invalid output folder");
    }
    return true;
  }

  // The format (bmp without a conversion option) and the settings it uses, echoed and
  // checked in order; the plan of the run.
  bool Plan() {
    if (run_.inputKind.empty()) run_.inputKind = std::string(InputKinds().front());
    std::string& extension = run_.description.outputExtension;
    if (extension.empty()) extension = std::string(OutputFormats().front().extension);
    const PlanOutcome outcome = PlanConversion(
        settings_,
        {.outputFolder = run_.description.outputFolder, .outputExtension = extension,
         .inputKind = run_.inputKind, .identifyInputs = debug_, .dryRun = dryRun_},
        [this](std::string_view label, std::string_view value) { report_.Echo(label, value); });
    if (!outcome.plan) return report_.Fail(ConsoleErrorLine(outcome.problem, extension));
    run_.plan = outcome.plan;
    run_.description = outcome.plan->output;
    return true;
  }

  // Fills the input list; the number of files added.
  int32_t Import() {
    report_.Status(Text("General", "Importing"));
    int32_t imported = 0;
    if (!run_.baseFolder.empty()) {
      imported = RunImport(FolderImportWorker);
    } else if (const std::string extension = LowerExtension(run_.currentInputPath);
               extension == "txt" || extension == "lst") {
      imported = RunImport(ListImportWorker);
    } else {
      imported = AddInputFile(run_, run_.currentInputPath) ? 1 : 0;
    }
    if (!signals_.Caught())
      report_.Status(FillPlaceholders(Text("Msg", "Import complete"), std::to_string(imported)));
    return imported;
  }

  int32_t RunImport(void (*worker)(ConversionRun&)) {
    std::thread thread = StartImport(run_, worker);
    KeepStopRequest();
    thread.join();
    return ReadProgress(run_).doneCount;
  }

  // Converts the input list, or in a dry run lists what converting would write; the
  // number of files converted. The progress line is drawn while the worker runs and
  // cleared before anything else is printed.
  int32_t Convert(int32_t imported) {
    const bool terminal = isatty(fileno(console_.err)) != 0;
    ProgressLine progress(console_.err, terminal && !quiet_ && !debug_, imported);
    ConsoleRunLines lines(console_.out, console_.err, debug_, progress);
    DryRunLines listing(console_.out, debug_, progress);
    std::thread worker = StartRun(run_, dryRun_ ? static_cast<RunObserver*>(&listing) : &lines);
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
    return ReadProgress(run_).doneCount;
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
    run_.description.watermarkFont.reset();
    run_.description.watermarkPicture.reset();
    return exitCode;
  }

  ConsoleContext& console_;
  Settings& settings_;
  ConversionRun& run_;
  const bool quiet_;
  const bool dryRun_;
  const bool debug_;
  ConsoleReport report_;
  StopSignals signals_;
};

}  // namespace

int RunConsoleConversion(ConsoleContext& console, bool quiet, bool dryRun) {
  return ConsoleRun(console, quiet, dryRun).Run();
}

}  // namespace tolvane
