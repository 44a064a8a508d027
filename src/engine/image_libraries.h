// One-time set-up of the image libraries for the whole process.
#pragma once

namespace tolvane {

// Initialises DevIL and its utility library once and routes what FreeImage and libtiff
// say into the library message captures (library_messages.h) instead of standard
// error; later calls do nothing. FreeImage initialises itself when its shared library
// loads. Both faces call it at start-up, before any image is read or written.
void InitialiseImageLibraries();

}  // namespace tolvane
