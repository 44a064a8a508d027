// A generated corpus of multi-image icons for the benchmarks: typical modern icons
// (16, 24, 32 and 48 pixels as 32-bit bitmaps with an 8-bit and a 4-bit variant, and a
// 256-pixel PNG image) spread over subfolders.
#pragma once

#include <string>
#include <vector>

namespace tolvane::bench {

// Writes `count` icons below `folder` (created when missing) unless it holds them
// already; returns their paths.
std::vector<std::string> MakeBenchCorpus(const std::string& folder, int count);

// The bytes of one generated icon; `seed` varies its pixels.
std::string MakeBenchIcon(int seed);

}  // namespace tolvane::bench
