/*
 * Reads a setting's current keyword from the settings table for the echo lines.
 */
#include "engine/steps/step.h"

#include "settings/setting_table.h"

namespace tolvane {

std::string PlanEcho::Keyword(std::string_view group, std::string_view key) const {
  return CurrentKeyword(settings_, group, key);
}

}  // namespace tolvane
