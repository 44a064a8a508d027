/*
 * Fills the main window's input list from the file chooser, the folder chooser, a list file and
 * dropped paths, and writes the rows back out to a list file. Chosen or dropped files go in one at
 * a time on the interface thread, through AddInputFile and then ShowNewRows. Folder and list
 * imports and the export run through RunWorkerProgress, which takes a progress spec and a lambda
 * that starts the worker. The run's current input path and base folder are shared state: they set
 * where the choosers start and which folder an import reads.
 */
#include "ui/input_list_dialogs.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include <filesystem>
#include <system_error>

#include "engine/input/input_import.h"
#include "platform/file_io.h"
#include "ui/export_worker.h"
#include "ui/file_filters.h"
#include "ui/input_rows.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "platform/path_text.h"
#include "ui/worker_progress_dialog.h"

namespace tolvane {
namespace {

// Upper bound, in milliseconds, on how long pending events are handled between two added files.
constexpr int kEventSliceMs = 2;
constexpr char kDefaultListName[] = "list.txt";

// Lets the interface breathe between two files added on the interface thread.
void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs); }

// Entries directly inside a folder, "." and ".." not counted.
int64_t CountFolderEntries(const std::string& folder) {
  // Counts without recursion. An error opening the folder leaves the iterator at its end, so an
  // unreadable folder gives 0, and an error while stepping stops the count at what was seen so
  // far.
  int64_t count = 0;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) ++count;
  return count;
}

// Shared by folder and list imports; the export builds its own spec and leaves countedBefore at
// its default.
WorkerProgressSpec ImportSpec(int64_t maximum, int32_t countedBefore) {
  return {.titleKey = "Import Progress",
          .maximum = maximum,
          .stopQuestionKey = "Ask break import",
          .stoppedKey = "Import is not complete",
          .completeKey = "Import complete",
          .countedBefore = countedBefore};
}

// ShowNewRows shows only the run's entries beyond those already shown, so a path AddInputFile does
// not take adds no row.
void AddOneFile(MainWindow& window, const std::string& path) {
  AddInputFile(window.run(), path);
  window.ShowNewRows();
}

}  // namespace

void SelectInputFiles(MainWindow& window) {
  ConversionRun& run = window.run();
  LanguageTable& texts = window.texts();
  const std::vector<std::string> paths = window.services().fileDialogs.OpenFiles(
      texts.LookupText("Dialog", "Select Input Files"), run.currentInputPath,
      InputFileFilters(texts, run.acceptedExtensions));
  for (size_t i = 0; i < paths.size(); ++i) {
    // Events are handled between files, never before the first, so a single file is added at once.
    if (i > 0) ProcessPendingEvents();
    AddOneFile(window, paths[i]);
  }
  // Cleared even when the chooser was cancelled and no path came back.
  run.currentInputPath.clear();
  window.ApplyLayout();
}

void SelectInputFolder(MainWindow& window) {
  ConversionRun& run = window.run();
  std::string start = run.baseFolder;
  if (start.empty() && !run.currentInputPath.empty()) start = FolderPart(run.currentInputPath);
  const std::string chosen = window.services().fileDialogs.ChooseFolder(
      window.texts().LookupText("Dialog", "Select Input Folder"), start);
  // Cancel, or a path that is not a folder, leaves the base folder as it was and imports nothing.
  if (chosen.empty() || !IsDirectory(chosen)) return;
  run.baseFolder = WithTrailingSlash(chosen);
  ImportFolder(window);
}

int32_t ImportFolder(MainWindow& window, int32_t countedBefore) {
  ConversionRun& run = window.run();
  // Copied from the settings before each import, so a changed preference applies to the next
  // import.
  run.importRules.followLinks = window.settings().followLinks != 0;
  return RunWorkerProgress(window, ImportSpec(CountFolderEntries(run.baseFolder), countedBefore),
                           [&run] { return StartImport(run, FolderImportWorker); });
}

void ImportListFile(MainWindow& window) {
  ConversionRun& run = window.run();
  LanguageTable& texts = window.texts();
  const std::string path = window.services().fileDialogs.OpenFile(
      texts.LookupText("Dialog", "Import Input Files"),
      FolderPart(run.currentInputPath) + kDefaultListName, ListFileFilters(texts));
  // A list file of size zero or less is not imported, and the current input path keeps its old
  // value.
  if (path.empty() || RegularFileSize(path) <= 0) return;
  run.currentInputPath = path;
  run.importRules.followLinks = window.settings().followLinks != 0;
  RunWorkerProgress(window, ImportSpec(CountLines(path) + 1, 0),
                    [&run] { return StartImport(run, ListImportWorker); });
}

void ExportList(MainWindow& window) {
  ConversionRun& run = window.run();
  LanguageTable& texts = window.texts();
  MessageBoxes& messages = window.services().messages;
  // Read from the rows on screen, in their order, not from the run's entries.
  std::vector<std::string> rows = RowPaths(*window.inputList());
  if (rows.empty()) {
    ShowWarning(messages, texts, texts.LookupText("Msg", "Empty input files"));
    return;
  }
  std::string path = window.services().fileDialogs.SaveFile(
      texts.LookupText("Dialog", "Export Input Files"),
      FolderPart(run.currentInputPath) + kDefaultListName, ListFileFilters(texts));
  if (path.empty()) return;
  if (LowerExtension(path).empty()) path += ".txt";
  // An existing empty file is replaced without asking.
  if (RegularFileSize(path) > 0 &&
      !AskYesNo(messages, texts, "Ask overwrite file", "Warning", MessageIcon::kWarning))
    return;
  // Recorded only once the file is going to be written, so a refused overwrite leaves the next
  // chooser's start unchanged.
  run.currentInputPath = path;
  const WorkerProgressSpec progress{.titleKey = "Export Progress",
                                .maximum = static_cast<int64_t>(rows.size()),
                                .stopQuestionKey = "Ask break export",
                                .stoppedKey = "Export is not complete",
                                .completeKey = "Export complete"};
  RunWorkerProgress(window, progress, [&run, &rows] { return StartExport(run, std::move(rows)); });
}

void AddDroppedPaths(MainWindow& window, const std::vector<std::string>& paths) {
  ConversionRun& run = window.run();
  // Running total over the drop: a first folder adding 12 makes this 12, and a second folder is
  // imported with countedBefore 12, so its status shows 17 if it adds 5.
  int32_t added = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) ProcessPendingEvents();
    const std::string& path = paths[i];
    std::string checked = path;
    if (IsDirectory(path)) {
      checked = WithTrailingSlash(path);
      run.baseFolder = checked;
      added += ImportFolder(window, added);
    }
    AddOneFile(window, checked);
  }
}

}  // namespace tolvane
