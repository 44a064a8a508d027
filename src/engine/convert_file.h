// Converts one input icon file: picks its images, runs each through the chain of
// image steps, names the output and saves it.
#pragma once

#include "engine/conversion_run.h"

namespace tolvane {

// Converts `file.inputPath`. True when the last save attempted succeeded; false when
// the file could not be read, held no image, or its last chosen image failed.
bool ConvertFile(FileContext& file);

// The image numbers (0-based) that `ICO Frame Loading` chooses among `count` images.
std::vector<int> ChooseImages(int32_t frameLoading, int count);

// `path` with "[number]" inserted before its last `extensionLength` + 1 characters.
std::string TaggedPath(const std::string& path, size_t extensionLength, int number);

}  // namespace tolvane
