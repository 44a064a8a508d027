// The table through which the program reaches the windowed face in the window module.
// Both sides build it from TOLVANE_WINDOW_ENTRY_POINTS, so a new entry point needs no
// change here.
#pragma once

#include <cstddef>

#include "program/product_info.h"
#include "ui/windowed_face.h"

namespace tolvane {

// The version of what crosses between the program and the module: the entry points'
// signatures and the meaning of the records they take (Settings, ConversionRun with its
// request, plan and import state, LanguageTable). Raise it when they change in a way
// that keeps the records' sizes, which are compared on their own.
inline constexpr int kWindowInterfaceVersion = 3;

// What the program and the module must agree on before one calls the other: the
// interface version, the release, and the size of every record that crosses between
// them. A module left over from another build is refused rather than handed records it
// would misread.
struct WindowModuleStamp {
  int interfaceVersion;
  int buildNumber;
  size_t settingsSize;
  size_t runSize;
  size_t textsSize;
  size_t entryCount;
  bool operator==(const WindowModuleStamp&) const = default;
};

#define TOLVANE_COUNT_ENTRY(name) +1
constexpr size_t kWindowEntryCount = 0 TOLVANE_WINDOW_ENTRY_POINTS(TOLVANE_COUNT_ENTRY);
#undef TOLVANE_COUNT_ENTRY

// The stamp of the code that includes this header.
constexpr WindowModuleStamp kWindowModuleStamp{kWindowInterfaceVersion, kBuildNumber, sizeof(Settings),
                                               sizeof(ConversionRun), sizeof(LanguageTable),
                                               kWindowEntryCount};

struct WindowEntries {
  WindowModuleStamp stamp;
#define TOLVANE_ENTRY_FIELD(name) decltype(&tolvane::name) name;
  TOLVANE_WINDOW_ENTRY_POINTS(TOLVANE_ENTRY_FIELD)
#undef TOLVANE_ENTRY_FIELD
};

}  // namespace tolvane

// The one symbol that the window module exports: its table of entry points.
#define TOLVANE_WINDOW_ENTRIES_SYMBOL "tolvane_window_entries"
extern "C" const tolvane::WindowEntries* tolvane_window_entries();
