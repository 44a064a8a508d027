/*
 * Finds a function of a deferred library by name, opening the library's file with dlopen the first
 * time one of its functions is needed and keeping the handle for every later call. If the file
 * cannot be opened or the function is not in it, the loader's message is printed and the process
 * ends.
 */
#include "app/deferred_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "program/exit_codes.h"
#include "program/stderr_lines.h"
#include "platform/program_folder.h"

namespace tolvane {
namespace {

// By library, in the order of `DeferredLibrary`: the file the dynamic loader finds it by.
constexpr const char* kLibraryFiles[] = {
    "libcairo.so.2",      "libpango-1.0.so.0",   "libpangocairo-1.0.so.0", "libfontconfig.so.1",
    "libglib-2.0.so.0",   "libgobject-2.0.so.0", "libIL.so.1",             "libILU.so.1",
};

[[noreturn]] void EndWithoutLibrary(const char* what) {
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), ShownName(Stream::Err, what, kLongestName).c_str());
  std::fflush(nullptr);
  std::_Exit(kExitInvalid);
}

}  // namespace

void* DeferredSymbol(DeferredLibrary library, const char* name) {
  static std::mutex lock;
  // There is one handle for each entry of kLibraryFiles, indexed by the DeferredLibrary value. The
  // mutex makes sure that threads calling at the same moment open each library only once.
  static void* handles[std::size(kLibraryFiles)] = {};
  const std::lock_guard<std::mutex> guard(lock);
  void*& handle = handles[static_cast<size_t>(library)];
  if (!handle) handle = dlopen(kLibraryFiles[static_cast<size_t>(library)], RTLD_NOW | RTLD_LOCAL);
  if (!handle) EndWithoutLibrary(dlerror());
  void* function = dlsym(handle, name);
  if (!function) EndWithoutLibrary(dlerror());
  return function;
}

}  // namespace tolvane
