/*
 * Runs the initialisation of DevIL and its utility library once per process, whichever thread
 * calls first.
 */
#include "engine/core/image_libraries.h"

#include <IL/il.h>
#include <IL/ilu.h>

#include <mutex>

namespace tolvane {

void InitialiseImageLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    ilInit();
    iluInit();
  });
}

}  // namespace tolvane
