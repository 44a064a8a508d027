/*
 * Runs the library set-up once per process through std::call_once, so concurrent or repeated
 * callers wait for it or skip it.
 */
#include "engine/image_libraries.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <mutex>

#include "engine/library_messages.h"

namespace tolvane {

void InitialiseImageLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallLibraryMessageHandlers();
    ilInit();
    iluInit();
  });
}

}  // namespace tolvane
