/*
 * Helpers for icon tests: a seeded test pattern, a decode that gives an empty handle on failure,
 * and a comparison of two icon files image by image. A walk over embedded icons returns the first
 * reason that any load, parse or decode step refused.
 */
#include "support/icon_images.h"

#include <gtest/gtest.h>

#include "engine/input/icon_file.h"
#include "support/image_fixtures.h"

namespace tolvane::testing {

// The seed shifts red and sets blue, so patterns built with different seeds differ; the diagonal x
// == y is masked.
BitmapEntrySpec Pattern(int side, int bpp, uint8_t seed) {
  return {.width = side,
          .height = side,
          .bpp = bpp,
          .pixel =
              [seed](int x, int y) {
                return Rgba{static_cast<uint8_t>(x * 8 + seed), static_cast<uint8_t>(y * 8),
                            static_cast<uint8_t>(seed * 3), static_cast<uint8_t>(255 - x)};
              },
          .masked = [](int x, int y) { return x == y; }};
}

ImageHandle Decoded(const IconFile& icon, int index) {
  Checked<ImageHandle> image = icon.DecodeImage(index);
  // An empty handle stands for a failed decode, which the caller checks.
  return image ? *std::move(image) : ImageHandle();
}

void ExpectSameIconImages(const std::string& actual, const std::string& expected) {
  const Checked<IconFile> got = IconFile::FromBytes(actual);
  ASSERT_TRUE(got) << got.reason();
  const Checked<IconFile> wanted = IconFile::FromBytes(expected);
  ASSERT_TRUE(wanted) << wanted.reason();
  ASSERT_EQ(got->ImageCount(), wanted->ImageCount());
  // The counts must match before pairs are compared. Each image of the actual file must decode,
  // and it is checked against the expected file's image pixel for pixel.
  for (int i = 0; i < wanted->ImageCount(); ++i) {
    const Checked<ImageHandle> image = got->DecodeImage(i);
    ASSERT_TRUE(image) << "image " << i << ": " << image.reason();
    const ImageHandle direct = Decoded(*wanted, i);
    ASSERT_TRUE(direct);
    EXPECT_TRUE(SamePixels(image->get(), direct.get())) << "image " << i;
  }
}

// Loads, parses and decodes every icon in order and returns the first reason met. An empty string
// means every step succeeded.
std::string FirstRefusal(const Checked<std::unique_ptr<EmbeddedIcons>>& icons) {
  if (!icons) return icons.reason();
  for (size_t i = 0; i < (*icons)->Count(); ++i) {
    const Checked<EmbeddedIcon> icon = (*icons)->Load(i);
    if (!icon) return icon.reason();
    const Checked<IconFile> file = IconFile::FromBytes(icon->iconFile);
    if (!file) return file.reason();
    for (int image = 0; image < file->ImageCount(); ++image)
      if (const Checked<ImageHandle> decoded = file->DecodeImage(image); !decoded) return decoded.reason();
  }
  return {};
}

}  // namespace tolvane::testing
