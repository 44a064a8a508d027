// The history of recent output folders, kept in `Recent Out Folders` as a
// tab-separated list, newest first, at most `Out Folders Number` entries long.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace tolvane {

// Puts `folder` at the front of the history. The first `Out Folders Number` old entries
// follow in order, leaving out empty ones and those that name the same folder, until
// the history is full. Two texts name the same folder when the CRC-32 checksums of
// their upper-cased UTF-8 texts are equal, so letter case does not count. False, with
// nothing changed, for an empty folder.
bool AddFolderToHistory(Settings& settings, const std::string& folder);

// The entries the output-folder box shows: the first `Out Folders Number` fields of
// the history, blanks trimmed, empty ones left out.
std::vector<std::string> HistoryEntries(const Settings& settings);

}  // namespace tolvane
