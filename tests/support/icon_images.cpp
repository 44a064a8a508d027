#include "support/icon_images.h"

#include <gtest/gtest.h>

#include "engine/input/icon_file.h"
#include "support/image_fixtures.h"

namespace tolvane::testing {

void ExpectSameIconImages(const std::string& actual, const std::string& expected) {
  std::string reason;
  const std::optional<IconFile> got = IconFile::FromBytes(actual, &reason);
  ASSERT_TRUE(got) << reason;
  const std::optional<IconFile> wanted = IconFile::FromBytes(expected, &reason);
  ASSERT_TRUE(wanted) << reason;
  ASSERT_EQ(got->ImageCount(), wanted->ImageCount());
  for (int i = 0; i < wanted->ImageCount(); ++i) {
    const ImageHandle image = got->DecodeImage(i, &reason);
    ASSERT_TRUE(image) << "image " << i << ": " << reason;
    const ImageHandle direct = wanted->DecodeImage(i);
    ASSERT_TRUE(direct);
    EXPECT_TRUE(SamePixels(image.get(), direct.get())) << "image " << i;
  }
}

std::string FirstRefusal(const Checked<std::unique_ptr<EmbeddedIcons>>& icons) {
  if (!icons) return icons.reason();
  for (size_t i = 0; i < (*icons)->Count(); ++i) {
    const Checked<EmbeddedIcon> icon = (*icons)->Load(i);
    if (!icon) return icon.reason();
    std::string reason;
    const std::optional<IconFile> file = IconFile::FromBytes(icon->iconFile, &reason);
    for (int image = 0; file && image < file->ImageCount() && reason.empty(); ++image)
      file->DecodeImage(image, &reason);
    if (!reason.empty()) return reason;
  }
  return {};
}

}  // namespace tolvane::testing
