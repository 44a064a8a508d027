// The Convert command: checks that a conversion can start, prepares the run and shows
// the conversion progress dialog.
#pragma once

namespace tolvane {

class MainWindow;

// Takes the output folder from the output-folder box's text (blanks trimmed) and the
// format from the format box, then checks in order: an empty input list, an empty
// output folder, an output folder that is no directory, a zero resize width, a zero
// resize height; the first failure sets the status "Conversion stopped" and warns.
// Then the watermark: a text watermark's font must load; an image watermark needs a
// path, a non-empty file, and a picture that decodes; such a failure warns while the
// status still reads "Preparing...". Otherwise it selects the output format, adds the
// folder to the history and runs the progress dialog. Returns when that has closed.
void StartConversion(MainWindow& window);

}  // namespace tolvane
