// What every fuzz target does with an icon file it reaches: read and check it as an
// input icon is read, then decode each image and touch its rows, so that a short
// buffer would show.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/input/embedded_icon.h"
#include "engine/input/icon_file.h"
#include "engine/input/input_images.h"

namespace tolvane::fuzzing {

// Decodes every image of `images` (an IconFile or InputImages), from the last to the
// first so that the groups of a program are read again, and touches its rows.
template <typename Images>
void DecodeEach(const Images& images) {
  for (int i = images.ImageCount(); i-- > 0;) {
    const Checked<ImageHandle> decoded = images.DecodeImage(i);
    if (!decoded) continue;
    const ImageHandle& image = *decoded;
    volatile uint64_t sum = 0;
    for (unsigned row = 0; row < image.height(); ++row) {
      const BYTE* bits = FreeImage_GetScanLine(image.get(), static_cast<int>(row));
      for (unsigned byte = 0; byte < FreeImage_GetLine(image.get()); ++byte) sum = sum + bits[byte];
    }
  }
}

inline void DecodeEveryImage(std::string_view iconFile) {
  if (const Checked<IconFile> icon = IconFile::FromBytes(iconFile)) DecodeEach(*icon);
}

// Reads `bytes` as an input is read, whatever they hold (icon, program, animated
// cursor): every image's facts, origin and pixels.
inline void DecodeEveryInputImage(std::string bytes) {
  const Checked<InputImages> images =
      InputImages::FromSource(std::make_shared<BytesInMemory>(std::move(bytes)));
  if (!images) return;
  volatile size_t described = images->ReadAs().size();
  for (int i = 0; i < images->ImageCount(); ++i)
    described = described + images->Origin(i).size() + images->Problem(i).size() +
                images->Facts(i).width;
  DecodeEach(*images);
}

// Describes, measures and loads every icon that a program or animated cursor holds,
// and decodes each as above. An icon that loads was measured as taking no fault and the
// bytes it takes, or the budgets that count on its measure would not hold.
inline void DecodeEveryEmbeddedIcon(const Checked<std::unique_ptr<EmbeddedIcons>>& icons) {
  if (!icons) return;
  for (size_t i = 0; i < (*icons)->Count(); ++i) {
    (*icons)->Describe(i);
    const EmbeddedSize size = (*icons)->Measure(i);
    if (const Checked<EmbeddedIcon> icon = (*icons)->Load(i)) {
      if (!size.problem.empty() || size.bytes != icon->iconFile.size()) __builtin_trap();
      DecodeEveryImage(icon->iconFile);
    }
  }
}

}  // namespace tolvane::fuzzing
