// The window module's side of the entry table: the one function it exports.
#include "app/window_entries.h"

extern "C" const tolvane::WindowEntries* tolvane_window_entries() {
#define TOLVANE_ENTRY_ADDRESS(name) &tolvane::name,
  static const tolvane::WindowEntries entries{
      tolvane::kWindowModuleStamp, TOLVANE_WINDOW_ENTRY_POINTS(TOLVANE_ENTRY_ADDRESS)};
#undef TOLVANE_ENTRY_ADDRESS
  return &entries;
}
