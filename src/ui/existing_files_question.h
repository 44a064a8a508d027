// Before a run whose `Existing Files` setting is "ask": how many outputs would replace a
// file that is in the output folder now, and what the user wants done with those files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/run/conversion_plan.h"
#include "text/language_table.h"
#include "ui/message_boxes.h"

namespace tolvane {

class MainWindow;

// The box that asks what to do with `count` files in `folder`: Replace, Keep, Rename
// and Cancel (Rename pressed by Enter, as it loses neither the files there nor the
// new ones), and "do this every time".
ChoiceBox ExistingFilesQuestion(LanguageTable& texts, int32_t count, const std::string& folder);

// Counts the outputs of the input list under `plan` that would replace a file, off the
// interface thread; a count that takes longer than a moment shows its progress in a
// dialog that can stop it. When there are any, asks with the box above; "do this every
// time" stores the answer in `Existing Files` and saves the settings file. Returns what
// the run does with existing files (Replace when there are none), or nullopt when the
// user stopped the count or cancelled the box.
std::optional<ExistingFiles> AskAboutExistingFiles(MainWindow& window, const ConversionPlan& plan);

}  // namespace tolvane
