// What every fuzz target does with an icon file it reaches: read and check it as an
// input icon is read, then decode each image and touch its rows, so that a short
// buffer would show.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/input/embedded_icon.h"
#include "engine/input/icon_file.h"

namespace tolvane::fuzzing {

inline void DecodeEveryImage(std::string_view iconFile) {
  const Checked<IconFile> icon = IconFile::FromBytes(iconFile);
  if (!icon) return;
  for (int i = 0; i < icon->ImageCount(); ++i) {
    const Checked<ImageHandle> decoded = icon->DecodeImage(i);
    if (!decoded) continue;
    const ImageHandle& image = *decoded;
    volatile uint64_t sum = 0;
    for (unsigned row = 0; row < image.height(); ++row) {
      const BYTE* bits = FreeImage_GetScanLine(image.get(), static_cast<int>(row));
      for (unsigned byte = 0; byte < FreeImage_GetLine(image.get()); ++byte) sum = sum + bits[byte];
    }
  }
}

// Describes and loads every icon that a program or animated cursor holds, and decodes
// each as above.
inline void DecodeEveryEmbeddedIcon(const Checked<std::unique_ptr<EmbeddedIcons>>& icons) {
  if (!icons) return;
  for (size_t i = 0; i < (*icons)->Count(); ++i) {
    (*icons)->Describe(i);
    if (const Checked<EmbeddedIcon> icon = (*icons)->Load(i)) DecodeEveryImage(icon->iconFile);
  }
}

}  // namespace tolvane::fuzzing
