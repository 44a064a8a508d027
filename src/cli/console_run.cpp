#include "cli/console_run.h"

#include <thread>

#include "cli/console_output.h"
#include "cli/console_paths.h"
#include "cli/exit_codes.h"
#include "cli/setting_checks.h"
#include "platform/path_text.h"
#include "engine/conversion_worker.h"
#include "engine/format_catalogue.h"
#include "engine/input_import.h"
#include "platform/file_io.h"
#include "settings/setting_table.h"

namespace tolvane {
namespace {

class ConsoleRun {
 public:
  ConsoleRun(ConsoleContext& console, bool quiet)
      : console_(console),
        settings_(console.settings),
        run_(console.run),
        report_(console.out, quiet, console.run.modeMarker == "DEBUG") {}

  int Run() {
    report_.Status(Text("General", "Preparing"));
    if (!CheckInput() || !CheckOutputFolder() || !CheckFormats() ||
        !CheckFormatSettings(settings_, run_.description.outputExtension, report_) ||
        !CheckStepSettings(settings_, run_.description, report_))
      return Finish(kExitInvalid);
    SelectOutputFormat(run_, settings_, run_.description.outputExtension);

    const int32_t imported = Import();
    if (imported == 0) {
      report_.Print(Text("Msg", "Conversion is not complete"));
      report_.Print(Text("Msg", "Empty input files"));
      return Finish(kExitIncomplete);
    }

    report_.Status(Text("General", "Converting"));
    StartRun(run_, settings_, console_.out).join();
    const int32_t converted = ReadProgress(run_).doneCount;
    if (converted > 0) {
      report_.Status(Text("Msg", "Conversion complete"));
      report_.Status(FillPlaceholders(Text("Msg", "Files converted"), std::to_string(converted),
                                      std::to_string(imported)));
    } else {
      report_.Print(Text("Msg", "Conversion is not complete"));
    }
    return Finish(converted < imported ? kExitIncomplete : kExitSuccess);
  }

 private:
  std::string Text(std::string_view group, std::string_view key) {
    return console_.texts.LookupText(group, key);
  }

  // The input names a file when its last component has an extension, else a folder.
  bool CheckInput() {
    const std::string input = run_.baseFolder;
    report_.Echo("Input: ", input);
    if (HasFileExtension(input)) {
      run_.currentInputPath = input;
      run_.baseFolder.clear();
      if (RegularFileSize(input) <= 0) return report_.Fail("Error: Invalid input file");
      return true;
    }
    if (ClimbsOutOfFolder(input)) return report_.Fail("Error: Incorrect input folder");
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
    if (ClimbsOutOfFolder(folder)) return report_.Fail("Error: Incorrect output folder");
    folder = CompleteFolder(folder, console_.currentFolder);
    if (!IsDirectory(folder)) return report_.Fail("Error: Invalid output folder");
    return true;
  }

  bool CheckFormats() {
    if (run_.inputKind.empty()) run_.inputKind = std::string(InputKinds().front());
    std::string& extension = run_.description.outputExtension;
    if (extension.empty()) extension = std::string(OutputFormats().front().extension);
    report_.Echo("Conversion: ", extension);
    if (!IsOutputFormat(extension)) return report_.Fail("Error: Invalid conversion type");
    if (run_.inputKind == "ico")
      report_.Echo("ICO Frame Loading: ", CurrentKeyword(settings_, "Input", "ICO Frame Loading"));
    return true;
  }

  // Fills the input list; the number of files added.
  int32_t Import() {
    report_.Status(Text("General", "Importing"));
    int32_t imported = 0;
    if (!run_.baseFolder.empty()) {
      StartImport(run_, FolderImportWorker).join();
      imported = ReadProgress(run_).doneCount;
    } else if (const std::string extension = LowerExtension(run_.currentInputPath);
               extension == "txt" || extension == "lst") {
      StartImport(run_, ListImportWorker).join();
      imported = ReadProgress(run_).doneCount;
    } else {
      imported = AddInputFile(run_, run_.currentInputPath) ? 1 : 0;
    }
    report_.Status(FillPlaceholders(Text("Msg", "Import complete"), std::to_string(imported)));
    return imported;
  }

  // The watermark's font and picture are held only for the run.
  int Finish(int exitCode) {
    run_.description.watermarkFont.reset();
    run_.description.watermarkPicture.reset();
    return exitCode;
  }

  ConsoleContext& console_;
  Settings& settings_;
  ConversionRun& run_;
  ConsoleReport report_;
};

}  // namespace

int RunConsoleConversion(ConsoleContext& console, bool quiet) {
  return ConsoleRun(console, quiet).Run();
}

}  // namespace tolvane
