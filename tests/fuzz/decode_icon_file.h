// What every fuzz target does with an icon file it reaches: read and check it as an
// input icon is read, then decode each image and touch its rows, so that a short
// buffer would show.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/icon_file.h"

namespace tolvane::fuzzing {

inline void DecodeEveryImage(std::string_view iconFile) {
  const std::optional<IconFile> icon = IconFile::FromBytes(iconFile);
  if (!icon) return;
  for (int i = 0; i < icon->ImageCount(); ++i) {
    const ImageHandle image = icon->DecodeImage(i);
    volatile uint64_t sum = 0;
    for (unsigned row = 0; row < image.height(); ++row) {
      const BYTE* bits = FreeImage_GetScanLine(image.get(), static_cast<int>(row));
      for (unsigned byte = 0; byte < FreeImage_GetLine(image.get()); ++byte) sum = sum + bits[byte];
    }
  }
}

}  // namespace tolvane::fuzzing
