// What ties the window to the desktop that started it: the application's icon and
// desktop entry, and the files that "Open With" hands over.
#pragma once

#include <string>
#include <vector>

#include <QIcon>

namespace tolvane {

class MainWindow;

// The name of the desktop entry (without ".desktop") and of the AppStream component.
inline constexpr char kDesktopEntryId[] = "example.orvandel.tolvane";

// The application icon: "tolvane" from the desktop's icon theme, else the same
// pictures compiled into the program.
QIcon ApplicationIcon();

// Gives every window of the running application the application icon and names its
// desktop entry, so that the task switcher and the title bar show our icon.
void ApplyDesktopIdentity();

// The paths that the desktop asked to open ("tolvane FILE..." from the entry's "Open
// With"): every parameter after the program's own name, but only when none of them is
// an option, so that a mistyped console command never imports anything.
std::vector<std::string> PathsToOpen(int argc, char** argv);

// Adds `paths` to the window's input list as dropped files are added, once the event
// loop runs.
void OpenPathsWhenShown(MainWindow& window, std::vector<std::string> paths);

}  // namespace tolvane
