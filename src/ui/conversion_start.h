// The Convert command: checks that a conversion can start, plans the run and shows the
// conversion progress dialog with the run's result.
#pragma once

#include <string>

#include "engine/run/conversion_plan.h"
#include "text/language_table.h"

namespace tolvane {

class MainWindow;

// The warning of a failed check of the plan of a run into `extension`.
std::string PlanMessage(PlanProblem problem, const Settings& settings, const std::string& extension,
                        LanguageTable& texts);

// Takes the output folder from the output-folder box's text (blanks trimmed) and the
// format from the format box, then checks in order: an empty input list, an empty
// output folder, an output folder that is no directory, one that cannot be written
// into; then plans the run (PlanConversion), whose first failed check warns too. A
// failure before the watermark sets the status "Conversion stopped"; a watermark whose
// font or picture does not load warns and puts back the status from before
// "Preparing...". With `Existing Files` at "ask", outputs that would replace files are
// counted and the user chooses what becomes of those files (AskAboutExistingFiles); a
// stop or Cancel there begins nothing and puts that status back too. Then it adds the
// folder to the history and runs the progress dialog, which ends as the run's result.
void StartConversion(MainWindow& window);

}  // namespace tolvane
