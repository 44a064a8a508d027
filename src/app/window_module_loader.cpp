/*
 * Opens the window module in the program's module folder, looks up the one function it exports and
 * checks the table that function returns against this build's stamp before handing it back. Each
 * failure along the way prints the same two lines on standard error, with its own reason, and
 * yields nullptr, so the caller only has to test for null.
 */
#include "app/window_module_loader.h"

#include <dlfcn.h>

#include <cstdio>

#include "program/stderr_lines.h"
#include "platform/data_folders.h"
#include "platform/program_folder.h"

namespace tolvane {
namespace {

void ReportFailure(const std::string& reason) {
  // The reason is shown as the error stream shows names, capped at kLongestName; the second line
  // points the user to the console face instead.
  std::fprintf(stderr, "%s: the window cannot open: %s\n", ProgramName().c_str(),
               ShownName(Stream::Err, reason, kLongestName).c_str());
  std::fprintf(stderr, "%s: the console face works without it; \"%s --help\" lists its options.\n",
               ProgramName().c_str(), ProgramName().c_str());
}

}  // namespace

const WindowEntries* LoadWindowModule(const std::string& programFolder) {
  const std::string path = ProgramModuleFolder(programFolder) + WindowModuleName();
  // The module stays loaded until the process ends: Qt keeps threads and handlers.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // dlerror can return null; the path then stands in the message so the user still learns which
    // file failed.
    const char* reason = dlerror();
    ReportFailure(reason ? reason : path + ": not loadable");
    return nullptr;
  }
  using EntriesFunction = decltype(&tolvane_window_entries);
  // dlsym gives a plain address; it is cast to the exact type of tolvane_window_entries, which
  // both sides declare from the same header.
  const auto entries = reinterpret_cast<EntriesFunction>(dlsym(module, TOLVANE_WINDOW_ENTRIES_SYMBOL));
  if (!entries) {
    ReportFailure(path + ": not a window module of this program");
    return nullptr;
  }
  const WindowEntries* table = entries();
  // The defaulted == compares every field, so a different interface version, build number, record
  // size or entry count each refuses the module.
  if (!(table->stamp == kWindowModuleStamp)) {
    ReportFailure(path + ": the module belongs to another build of the program");
    return nullptr;
  }
  return table;
}

}  // namespace tolvane
