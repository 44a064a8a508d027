// Hostile inputs, written byte by byte: small files whose directories ask a reader for
// much work, much memory or many outputs. The tests, the fuzzers' seeds and the
// benchmarks share them.
#pragma once

#include <string>

namespace tolvane::testing {

// A library of `groups` icon groups, every one failing on its last image. Icon 1 is
// listed in `languages` language entries (directories of up to 131 070 entries, one
// data entry for all), none of them in the groups' language; each group names icon 1
// 255 times, then icon 2, which the library does not hold. All groups share one
// directory. By default a library of about 6 MB.
std::string LanguageFloodLibrary(int groups = 65535, int languages = 524280);

// A library whose one icon group names one `side`-pixel 32-bit icon `times` times: by
// default 4 MB of pixels, 60 MB when each is held apart.
std::string RepeatedIconLibrary(int side = 1024, int times = 15);

// A library of `groups` icon groups of one 16-pixel image each, all naming one icon.
std::string ManyGroupLibrary(int groups = 65535);

// An animated cursor of `frames` frames, each a 16-pixel icon of 4 bits per pixel.
std::string ManyFrameCursor(int frames = 65535);

}  // namespace tolvane::testing
