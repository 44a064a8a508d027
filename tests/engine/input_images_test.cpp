/*
 * Reads icon programs, animated cursors and plain icons into one numbered list of images, and
 * checks that list four ways. The fixture runs a real PNG conversion plan in memory, so images
 * read out of a container can be compared with those of the plain icon files they came from. Other
 * tests query InputImages directly for its description strings, for decoding in any order, and for
 * how one unreadable group or frame is reported while the rest still read. The last test checks
 * the limits on rebuilt size and on image count.
 */
#include "engine/input/input_images.h"

#include <gtest/gtest.h>

#include "engine/run/render_file.h"
#include "settings/setting_table.h"
#include "support/ani_writer.h"
#include "support/icon_images.h"
#include "support/icon_writer.h"
#include "support/image_fixtures.h"
#include "support/pe_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::AddIconGroup;
using testing::AniBytes;
using testing::BitmapEntrySpec;
using testing::PeContents;
using testing::WritePe;

using testing::Pattern;

// The first argument of each Pattern matches the widths asserted below and the second the stored
// depth; image 4, Pattern(20, 1, 5), is 20 wide at 1 bit.
const std::string kFirstIcon = testing::IconOf({Pattern(16, 32, 1), Pattern(32, 8, 2), Pattern(48, 4, 3)});
const std::string kSecondIcon = testing::IconOf({Pattern(24, 24, 4), Pattern(20, 1, 5), Pattern(64, 32, 6)});
// Three frames hold four images in all: one each in the two cursors and two in the closing icon.
const std::vector<std::string> kFrames = {testing::CursorOf({Pattern(32, 32, 7)}, 3, 4),
                                          testing::CursorOf({Pattern(32, 8, 8)}),
                                          testing::IconOf({Pattern(32, 32, 9), Pattern(16, 4, 10)})};

// A library of two icon groups of three images each.
std::string Library() {
  // The last argument is the first icon number each group uses, so groups MAINICON and 102 refer
  // to icons 1–3 and 10–12 without overlap.
  PeContents contents;
  AddIconGroup(contents, {0, "MAINICON"}, kFirstIcon, 1);
  AddIconGroup(contents, {102}, kSecondIcon, 10);
  return WritePe(contents).bytes;
}

Checked<InputImages> Read(std::string bytes) {
  return InputImages::FromSource(std::make_shared<BytesInMemory>(std::move(bytes)));
}

class InputImagesTest : public ::testing::Test {
 protected:
  InputImagesTest() { ResetSettings(settings_, true); }

  // The images a run to PNG chooses of the file holding `bytes`, after the chain, in
  // memory; the file's failure when it does not convert.
  std::vector<ImageHandle> Rendered(const std::string& bytes, std::string* failure = nullptr) {
    // Each call writes a new numbered file, so repeated renders in one test never reuse a path.
    // The failure must be empty unless the caller passed somewhere to put it.
    const std::string path = dir_ / ("in/" + std::to_string(written_++));
    testing::WriteFile(path, bytes);
    const std::shared_ptr<const ConversionPlan> plan =
        PlanConversion(settings_, {.outputFolder = dir_ / "out/", .outputExtension = "png"}).plan;
    RenderedFile file = RenderFileInMemory(*plan, {.entry = {path, ""}});
    if (failure) *failure = file.failure;
    EXPECT_TRUE(failure || file.failure.empty()) << file.failure;
    std::vector<ImageHandle> images;
    for (RenderedImage& image : file.images) images.push_back(std::move(image.image));
    return images;
  }

  testing::TempDir dir_;
  Settings settings_;
  int written_ = 0;
};

TEST_F(InputImagesTest, ProgramsAndAnimatedCursorsConvertToTheImagesOfTheIconsTheyHold) {
  // Through the whole chain, so that what reaches a step is compared too.
  settings_.doImageFlipHorizontal = 1;
  // The library lists MAINICON's three images and then group 102's, so rendering the two icons in
  // that order gives the same sequence.
  std::vector<ImageHandle> direct = Rendered(kFirstIcon);
  for (ImageHandle& image : Rendered(kSecondIcon)) direct.push_back(std::move(image));
  const std::vector<ImageHandle> fromLibrary = Rendered(Library());
  ASSERT_EQ(fromLibrary.size(), 6u);
  for (size_t i = 0; i < 6; ++i)
    EXPECT_TRUE(testing::SamePixels(fromLibrary[i].get(), direct[i].get())) << "image " << i + 1;

  direct.clear();
  for (const std::string& frame : kFrames)
    for (ImageHandle& image : Rendered(frame)) direct.push_back(std::move(image));
  // The animated cursor yields four images because its third frame holds two.
  const std::vector<ImageHandle> fromCursor = Rendered(AniBytes({.frames = kFrames}));
  ASSERT_EQ(fromCursor.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(testing::SamePixels(fromCursor[i].get(), direct[i].get())) << "image " << i + 1;
}

TEST_F(InputImagesTest, ImagesAreChosenAmongAllGroupsAndFrames) {
  const std::string library = Library();
  // Over the six library widths 16, 32, 48, 24, 20 and 64, Middle picks the third (48), Last and
  // Largest the 64 and First and Smallest the 16.
  const struct {
    FrameLoading loading;
    int side;
  } cases[] = {{FrameLoading::First, 16},   {FrameLoading::Middle, 48},
               {FrameLoading::Last, 64},    {FrameLoading::Largest, 64},
               {FrameLoading::Smallest, 16}};
  for (const auto& c : cases) {
    settings_.icoFrameLoading = static_cast<int32_t>(c.loading);
    const std::vector<ImageHandle> chosen = Rendered(library);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].width(), static_cast<unsigned>(c.side)) << static_cast<int>(c.loading);
  }
}

TEST(InputImages, DescribeEachImageByItsGroupOrFrame) {
  const Checked<InputImages> library = Read(Library());
  ASSERT_TRUE(library) << library.reason();
  EXPECT_EQ(library->container(), InputContainer::Program);
  // Image 2 is the last of group MAINICON and image 3 the first of group 102. Image 5 is 64 × 64,
  // so it has 4096 pixels.
  EXPECT_EQ(library->ReadAs(), "program, 6 images in 2 groups");
  ASSERT_EQ(library->ImageCount(), 6);
  EXPECT_EQ(library->Origin(2), "icon group MAINICON");
  EXPECT_EQ(library->Origin(3), "icon group 102");
  EXPECT_EQ(library->Facts(4).width, 20u);
  EXPECT_EQ(library->StoredDepth(4), 1);
  EXPECT_EQ(library->PixelCount(5), 64 * 64);

  // The rates 6, 12 and 9 become delays of 100, 200 and 150 ms, which is 1000 × rate / 60. Image 3
  // is the second image of frame 3, so it shares that frame's 150 ms.
  const Checked<InputImages> cursor = Read(AniBytes({.frames = kFrames, .rates = {6, 12, 9}}));
  ASSERT_TRUE(cursor) << cursor.reason();
  EXPECT_EQ(cursor->ReadAs(), "animated cursor, 4 images in 3 frames");
  ASSERT_EQ(cursor->ImageCount(), 4);
  EXPECT_EQ(cursor->Origin(0), "frame 1, delay 100 ms");
  EXPECT_EQ(cursor->Origin(3), "frame 3, delay 150 ms");

  // An icon, whatever its source, is an icon.
  const Checked<InputImages> icon = Read(kFirstIcon);
  ASSERT_TRUE(icon) << icon.reason();
  EXPECT_EQ(icon->container(), InputContainer::Icon);
  EXPECT_EQ(icon->ReadAs(), "");
  EXPECT_EQ(icon->Origin(0), "");
}

TEST(InputImages, DecodesImagesInAnyOrderReadingOneGroupAtATime) {
  const Checked<InputImages> library = Read(Library());
  ASSERT_TRUE(library) << library.reason();
  const Checked<IconFile> first = IconFile::FromBytes(kFirstIcon);
  const Checked<IconFile> second = IconFile::FromBytes(kSecondIcon);
  // Indexes out of order cross between groups. Index 0–2 belongs to the first icon and 3–5 to the
  // second, and index % 3 picks the image within it.
  for (int index : {5, 0, 4, 1, 3, 2}) {
    const Checked<ImageHandle> image = library->DecodeImage(index);
    ASSERT_TRUE(image) << image.reason();
    const ImageHandle direct = testing::Decoded(index < 3 ? *first : *second, index % 3);
    EXPECT_TRUE(testing::SamePixels(image->get(), direct.get())) << "image " << index + 1;
  }
}

TEST_F(InputImagesTest, AGroupOrFrameThatDoesNotReadIsOneMalformedImageAndTheOthersRead) {
  PeContents contents;
  AddIconGroup(contents, {0, "GOOD"}, kFirstIcon, 1);
  AddIconGroup(contents, {7}, testing::IconOf({Pattern(16, 32, 11)}), 99);
  // The program then holds the three good images plus one image of group 7 whose icon 99 is gone,
  // four in all.
  contents.resources.erase(contents.resources.end() - 2);  // the icon group 7 lists
  const std::string program = WritePe(contents).bytes;
  const Checked<InputImages> read = Read(program);
  ASSERT_TRUE(read) << read.reason();
  ASSERT_EQ(read->ImageCount(), 4);
  const std::string missing =
      "image 1 of icon group 7 names icon 99, which the program does not hold";
  // The problem is reported three ways: as the image's text, as unchecked facts and as the reason
  // its decoding fails. Image 2 of the good group still decodes.
  EXPECT_EQ(read->Problem(3), missing);
  EXPECT_FALSE(read->Facts(3).checked);
  EXPECT_EQ(read->DecodeImage(3).reason(), missing);
  EXPECT_TRUE(read->DecodeImage(2));

  // A choice among the images passes it by; a run of all of them fails with its reason.
  settings_.icoFrameLoading = static_cast<int32_t>(FrameLoading::Smallest);
  EXPECT_EQ(Rendered(program).size(), 1u);
  settings_.icoFrameLoading = static_cast<int32_t>(FrameLoading::All);
  std::string failure;
  EXPECT_TRUE(Rendered(program, &failure).empty());
  EXPECT_EQ(failure, "image 4 of 4 (icon group 7): " + missing);

  // A frame that is not an icon still counts as one image, and the frames on either side of it
  // read.
  const Checked<InputImages> cursor =
      Read(AniBytes({.frames = {kFrames[0], "not an icon", kFrames[1]}}));
  ASSERT_TRUE(cursor) << cursor.reason();
  ASSERT_EQ(cursor->ImageCount(), 3);
  EXPECT_EQ(cursor->Problem(1), "not an icon file: its first bytes are not an icon header");
  EXPECT_TRUE(cursor->DecodeImage(2));
}

// The 1,200 groups each repeat the directory of a single 256 × 256 icon. The file stays small, but
// rebuilding each group as its own icon would exceed the size limit.
TEST(InputImages, RefusesWhatWouldTakeTooLongOrTooMuch) {
  // Every group names the one icon: small as a file, huge when each is rebuilt.
  PeContents shared;
  const BitmapEntrySpec large{.width = 256, .height = 256};
  AddIconGroup(shared, {1}, testing::IconOf({large}), 1);
  const std::string group = shared.resources.back().data;
  for (uint16_t id = 2; id <= 1200; ++id)
    shared.resources.push_back({testing::kPeIconGroup, {id}, 0x409, group});
  const Checked<InputImages> rebuilt = Read(WritePe(shared).bytes);
  EXPECT_TRUE(rebuilt.reason().starts_with("its icons take more than ")) << rebuilt.reason();

  // More images than an icon may hold, in groups that share a directory.
  PeContents many;
  // With 400 groups of 200 images the groups list 80,000 images, more than the 65,535 allowed.
  AddIconGroup(many, {1}, testing::IconOf(std::vector<BitmapEntrySpec>(200)), 1);
  const std::string wide = many.resources.back().data;
  for (uint16_t id = 2; id <= 400; ++id)
    many.resources.push_back({testing::kPeIconGroup, {id}, 0x409, wide});
  EXPECT_EQ(Read(WritePe(many).bytes).reason(), "its groups list more than 65535 images");
}

}  // namespace
}  // namespace tolvane
