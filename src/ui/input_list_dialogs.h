// Filling and saving the input list from the windowed face: the file and folder
// choosers, folder and list imports and the export, each with its progress dialog,
// and dropped files and folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

class MainWindow;

// Offers the file chooser (several files, the input type list) starting at the current
// input path and adds the chosen files in order; then clears the current input path.
void SelectInputFiles(MainWindow& window);

// Offers the folder chooser, starting in the base folder or else the folder of the
// current input path; a chosen folder becomes the base folder and is imported.
void SelectInputFolder(MainWindow& window);

// Imports the base folder on the folder import worker with its progress dialog; the
// bar's maximum is the number of entries directly in the folder. `countedBefore` is
// added to the count in the final status text. Returns the number of files added.
int32_t ImportFolder(MainWindow& window, int32_t countedBefore = 0);

// Asks for a list file (starting at "list.txt" in the folder of the current input
// path); a non-empty one becomes the current input path and is imported on the list
// import worker with its progress dialog.
void ImportListFile(MainWindow& window);

// Writes the rows to a list file chosen in the save chooser ("name" becomes
// "name.txt"); an existing non-empty file is replaced only after Yes to the overwrite
// question. The export runs on its worker with a progress dialog. With no rows it
// warns "Empty input files" instead.
void ExportList(MainWindow& window);

// The dropped paths in order: a folder becomes the base folder and is imported with
// its progress dialog; every path then goes through AddInputFile. The count in the
// status texts adds up over all folders of one drop.
void AddDroppedPaths(MainWindow& window, const std::vector<std::string>& paths);

}  // namespace tolvane
