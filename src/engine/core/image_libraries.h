// One-time set-up of the image libraries for the whole process.
#pragma once

namespace tolvane {

// Initialises DevIL and its utility library once; later calls do nothing. FreeImage
// initialises itself when its shared library loads.
void InitialiseImageLibraries();

}  // namespace tolvane
