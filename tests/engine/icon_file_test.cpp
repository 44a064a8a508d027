/*
 * Tests IconFile, which reads icon, cursor and bare PNG bytes through FromBytes or Open. It checks
 * the header and directory up front and each image's own header on demand. Problem, StoredDepth,
 * PixelCount and Facts report on an entry without decoding it, while DecodeImage returns either a
 * FreeImage handle or the same reason that Problem gives. The fixtures are built by IconBytes from
 * an IconSpec, whose fields can be set to break one check at a time. The tests cover refusal
 * reasons, cursors, shared entries, masks against alpha, PNG entries and file-system cases.
 */
#include "engine/input/icon_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "engine/core/library_messages.h"
#include "support/icon_images.h"
#include "support/icon_writer.h"
#include "support/temp_dir.h"

namespace tolvane {
namespace {

using testing::BitmapEntryData;
using testing::BitmapEntrySpec;
using testing::GetPixel;
using testing::IconBytes;
using testing::IconEntry;
using testing::IconOf;
using testing::IconSpec;
using testing::kRed;
using testing::kBlue;
using testing::Rgba;


// Wraps a single bitmap in an IconSpec whose directory entry repeats the bitmap's own width,
// height and depth.
IconSpec OneBitmap(BitmapEntrySpec bitmap) {
  return {.entries = {{BitmapEntryData(bitmap), bitmap.width, bitmap.height, bitmap.bpp}}};
}

// A file either refused outright or whose only image does not decode.
bool Unusable(const std::string& bytes) {
  const Checked<IconFile> icon = IconFile::FromBytes(bytes);
  // The check short-circuits, so a file refused by FromBytes is never dereferenced for decoding.
  return !icon || !testing::Decoded(*icon, 0);
}

struct BrokenCase {
  std::string name;
  std::string bytes;
};

std::vector<BrokenCase> BrokenFiles() {
  std::vector<BrokenCase> cases;
  // Starts from a default bitmap entry and lets the case change one header field before wrapping
  // it in an icon.
  auto bitmap = [](auto change) {
    BitmapEntrySpec entry;
    change(entry);
    return IconBytes(OneBitmap(entry));
  };
  // Starts from a valid one-bitmap layout and lets the case change a directory or file-level
  // field.
  auto icon = [](auto change) {
    IconSpec layout = OneBitmap({});
    change(layout);
    return IconBytes(layout);
  };
  // Three bytes are fewer than the six of an icon header.
  cases.push_back({"shorter than a header", std::string("\0\0\1", 3)});
  cases.push_back({"reserved field set", icon([](IconSpec& s) { s.reserved = 1; })});
  cases.push_back({"type 3", icon([](IconSpec& s) { s.type = 3; })});
  cases.push_back({"no entries", icon([](IconSpec& s) { s.count = 0; })});
  cases.push_back({"count 65535", icon([](IconSpec& s) { s.count = 65535; })});
  // Four entries need 6 + 4 × 16 = 70 bytes of header and directory, but the file is cut to 40.
  cases.push_back({"directory shorter than its count", icon([](IconSpec& s) { s.count = 4; s.truncateTo = 40; })});
  // Offset 2 points inside the file header, before any image data could start.
  cases.push_back({"offset into the directory", icon([](IconSpec& s) { s.entries[0].offset = 2; })});
  cases.push_back({"offset past the end", icon([](IconSpec& s) { s.entries[0].offset = 0x7FFFFFFF; })});
  cases.push_back({"bit count 7", bitmap([](BitmapEntrySpec& s) { s.headerBpp = 7; })});
  cases.push_back({"bit count 0", bitmap([](BitmapEntrySpec& s) { s.headerBpp = 0; })});
  cases.push_back({"negative width", bitmap([](BitmapEntrySpec& s) { s.headerWidth = -16; })});
  cases.push_back({"negative height", bitmap([](BitmapEntrySpec& s) { s.headerHeight = -32; })});
  // Icon bitmap headers give twice the image height, covering the colour rows and the mask rows,
  // so this case and the next test heights that cannot hold both halves.
  cases.push_back({"height of 2^30", bitmap([](BitmapEntrySpec& s) { s.headerHeight = 1 << 30; })});
  cases.push_back({"height 1", bitmap([](BitmapEntrySpec& s) { s.headerHeight = 1; })});
  cases.push_back({"width 0", bitmap([](BitmapEntrySpec& s) { s.headerWidth = 0; })});
  cases.push_back({"width 4096", bitmap([](BitmapEntrySpec& s) { s.headerWidth = 4096; })});
  cases.push_back({"compressed bitmap", bitmap([](BitmapEntrySpec& s) { s.compression = 2; })});
  cases.push_back({"header size 12", bitmap([](BitmapEntrySpec& s) { s.headerBytes = 12; })});
  // Keeps the header, one directory entry, a 40-byte bitmap header and only 500 bytes of pixel
  // rows, 562 bytes in all.
  cases.push_back({"pixel rows cut short", icon([](IconSpec& s) { s.truncateTo = 6 + 16 + 40 + 500; })});
  // The entry declares 200 bytes and the file is cut at 1062, so the rows fit neither the declared
  // size nor the file.
  cases.push_back({"rows beyond the declared size and the file",
                   icon([](IconSpec& s) { s.entries[0].declaredBytes = 200; s.truncateTo = 6 + 16 + 40 + 1000; })});
  // A 70-byte file whose header asks for a huge image.
  cases.push_back({"70 bytes asking for gigabytes",
                   bitmap([](BitmapEntrySpec& s) { s.headerWidth = 65535; s.headerHeight = 65534; })
                       .substr(0, 70)});
  // A PNG entry whose header claims 30000 x 30000 pixels.
  std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 33);
  // Pads the PNG start with zero bytes so that the entry is long enough to reach the size check.
  png += std::string(58, '\0');
  cases.push_back({"PNG entry of 30000 x 30000", IconBytes({.entries = {{png, 0, 0, 32}}})});
  std::string badDepth = png;
  // Alters bytes of the copied header. The expected reason below shows the reader then sees a 0x16
  // image and refuses it on size.
  badDepth[19] = 0, badDepth[18] = 0, badDepth[23] = 16, badDepth[22] = 0, badDepth[24] = 3;
  cases.push_back({"PNG entry of palette depth 3", IconBytes({.entries = {{badDepth, 0, 0, 32}}})});
  std::string bare = png;
  // The PNG bytes with no icon header around them.
  cases.push_back({"a PNG file named .ico", bare});
  return cases;
}

TEST(IconFile, MalformedFilesAreRefusedWithoutDecodingAnything) {
  // Every broken case must fail either at FromBytes or at decoding its only image.
  for (const BrokenCase& c : BrokenFiles()) EXPECT_TRUE(Unusable(c.bytes)) << c.name;
}

// Why a file is refused, or why its only image does not decode.
std::string RefusalOf(const std::string& bytes) {
  const Checked<IconFile> icon = IconFile::FromBytes(bytes);
  // A file refused outright reports FromBytes' reason. Otherwise the reason comes from decoding
  // image 0.
  if (!icon) return icon.reason();
  return icon->DecodeImage(0).reason();
}

TEST(IconFile, EachRefusalNamesTheCheckThatFailed) {
  std::map<std::string, std::string> reasons;
  for (const BrokenCase& c : BrokenFiles()) reasons[c.name] = RefusalOf(c.bytes);
  // The reserved-field and type-3 cases fail on the same header check and share one reason.
  const std::string notAnIcon = "not an icon file: its first bytes are not an icon header";
  EXPECT_EQ(reasons["reserved field set"], notAnIcon);
  EXPECT_EQ(reasons["type 3"], notAnIcon);
  // PNG data is read as an icon of that one image, which must pass the image's checks.
  EXPECT_EQ(reasons["a PNG file named .ico"],
            "PNG image of 30000x30000 pixels (an icon image has 1 to 1024 a side)");
  EXPECT_EQ(reasons["count 65535"], "the icon directory lists 65535 images (1 to 256 are read)");
  EXPECT_EQ(reasons["directory shorter than its count"],
            "the icon directory of 4 entries runs past the end of the file");
  EXPECT_EQ(reasons["offset past the end"],
            "its data would start at byte 2147483647, outside the 1150 bytes after the directory");
  EXPECT_EQ(reasons["bit count 7"], "bitmap of 7 bits per pixel");
  EXPECT_EQ(reasons["width 4096"], "bitmap of 4096x16 pixels (an icon image has 1 to 1024 a side)");
  EXPECT_EQ(reasons["compressed bitmap"], "compressed bitmap (compression 2)");
  EXPECT_EQ(reasons["header size 12"], "bitmap header of 12 bytes in an entry of 1128");
  EXPECT_EQ(reasons["rows beyond the declared size and the file"],
            "bitmap cut short: its pixels need 1064 bytes, the entry holds 200");
  EXPECT_EQ(reasons["PNG entry of 30000 x 30000"],
            "PNG image of 30000x30000 pixels (an icon image has 1 to 1024 a side)");
  EXPECT_EQ(reasons["PNG entry of palette depth 3"],
            "PNG image of 0x16 pixels (an icon image has 1 to 1024 a side)");
  // Cases not pinned above must still give some reason.
  for (const auto& [name, reason] : reasons) EXPECT_FALSE(reason.empty()) << name;
}

TEST(IconFile, ChecksTellWhichImagesReadWithoutDecoding) {
  BitmapEntrySpec bad;
  // A depth of 3 bits is not a valid bitmap depth, so only the second entry fails its check.
  bad.headerBpp = 3;
  const Checked<IconFile> icon = IconFile::FromBytes(
      IconBytes({.entries = {{BitmapEntryData(BitmapEntrySpec{})}, {BitmapEntryData(bad)}}}));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Problem(0), "");
  EXPECT_EQ(icon->Problem(1), "bitmap of 3 bits per pixel");
  // An index past the two entries is a problem too, not an error thrown by the call.
  EXPECT_EQ(icon->Problem(2), "no such image");
  EXPECT_EQ(icon->StoredDepth(0), 32);
  // StoredDepth gives 0 for an entry that fails its check.
  EXPECT_EQ(icon->StoredDepth(1), 0);
  const Checked<ImageHandle> refused = icon->DecodeImage(1);
  EXPECT_FALSE(refused);
  // Decoding refuses with the very text that Problem reports for the same entry.
  EXPECT_EQ(refused.reason(), icon->Problem(1));
}

// A cursor is read as the icon of the same images: same pixels, same depth, same
// transparency, whatever its hot spot says and whatever its name.
TEST(IconFile, CursorsOfEveryDepthReadLikeIcons) {
  // Column 1 has alpha 0 and every other pixel is opaque, so 32-bit images carry transparency that
  // the mask does not.
  const auto pattern = [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), 200,
                static_cast<uint8_t>(x == 1 ? 0 : 255)};
  };
  testing::TempDir dir;
  for (int bpp : {1, 4, 8, 32}) {
    // The same pattern is stored at each depth, unmasked in this entry and with a masked diagonal
    // in the next.
    const BitmapEntrySpec plain{.width = 8, .height = 6, .bpp = bpp, .pixel = pattern};
    BitmapEntrySpec masked = plain;
    masked.masked = [](int x, int y) { return x == y; };
    // Hot spots inside, on the corner and far outside the image.
    for (auto [hotX, hotY] : {std::pair{3, 2}, std::pair{0, 0}, std::pair{60000, 500}}) {
      SCOPED_TRACE(std::to_string(bpp) + " bits, hot spot " + std::to_string(hotX) + "," +
                   std::to_string(hotY));
      // The cursor is written to disk and read through Open, while the reference icon is built in
      // memory with FromBytes. The .ico name shows that the cursor type is taken from the bytes.
      testing::WriteFile(dir / "cursor.ico",
                         testing::CursorOf({plain, masked}, static_cast<uint16_t>(hotX),
                                           static_cast<uint16_t>(hotY)));
      const Checked<IconFile> cursor = IconFile::Open(dir / "cursor.ico");
      const Checked<IconFile> icon = IconFile::FromBytes(IconOf({plain, masked}));
      ASSERT_TRUE(cursor);
      ASSERT_EQ(cursor->ImageCount(), 2);
      for (int index : {0, 1}) {
        const ImageHandle fromCursor = testing::Decoded(*cursor, index);
        const ImageHandle fromIcon = testing::Decoded(*icon, index);
        ASSERT_TRUE(fromCursor);
        EXPECT_TRUE(testing::SamePixels(fromCursor.get(), fromIcon.get())) << index;
        EXPECT_EQ(FreeImage_IsTransparent(fromCursor.get()),
                  FreeImage_IsTransparent(fromIcon.get()));
      }
      if (bpp == 32) {
        // Pixel (4,5) lies outside column 1 and off the diagonal, so the 32-bit cursor must return
        // the pattern exactly.
        EXPECT_EQ(GetPixel(testing::Decoded(*cursor, 0).get(), 4, 5), pattern(4, 5));
      }
      // Below 32 bits the mask makes the diagonal transparent; at 32 bits the alpha
      // channel decides.
      const ImageHandle maskedImage = testing::Decoded(*cursor, 1);
      EXPECT_EQ(maskedImage.bpp(), 32u);
      // Pixel (2,2) lies on the masked diagonal.
      EXPECT_EQ(GetPixel(maskedImage.get(), 2, 2).alpha, bpp == 32 ? 255 : 0);
      // Pixel (1,3) is off the diagonal but in column 1, whose alpha is 0. Only the 32-bit entry
      // keeps that alpha.
      EXPECT_EQ(GetPixel(maskedImage.get(), 1, 3).alpha, bpp == 32 ? 0 : 255);
    }
  }
}

TEST(IconFile, EntriesThatShareTheirBytesAreCheckedAndKeptOnce) {
  BitmapEntrySpec shared{.width = 64, .height = 64, .bpp = 32};
  const std::string data = BitmapEntryData(shared);
  // Builds 256 directory entries that all point at the one 64 × 64 block of bitmap data.
  const Checked<IconFile> icon =
      IconFile::FromBytes(testing::IconSharingOneEntry(data, 256, 64, 32));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->ImageCount(), 256);
  // The first, a middle and the last entries must each report 64 × 64 = 4096 pixels and decode the
  // shared bytes alike.
  for (int index : {0, 100, 255}) {
    EXPECT_EQ(icon->PixelCount(index), 64 * 64);
    const ImageHandle image = testing::Decoded(*icon, index);
    ASSERT_TRUE(image) << index;
    EXPECT_EQ(GetPixel(image.get(), 3, 3), kRed);
  }
}

TEST(IconFile, AMalformedEntryDoesNotSpoilTheOthers) {
  BitmapEntrySpec good;
  BitmapEntrySpec bad;
  bad.headerBpp = 3;
  // The faulty entry sits between two good ones, so a failure that spread in either direction
  // would show.
  IconSpec layout = {.entries = {{BitmapEntryData(good)}, {BitmapEntryData(bad)}, {BitmapEntryData(good)}}};
  const Checked<IconFile> icon = IconFile::FromBytes(IconBytes(layout));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->ImageCount(), 3);
  EXPECT_TRUE(testing::Decoded(*icon, 0));
  EXPECT_FALSE(testing::Decoded(*icon, 1));
  EXPECT_TRUE(testing::Decoded(*icon, 2));
  // Index 3 is past the three entries.
  EXPECT_FALSE(testing::Decoded(*icon, 3));
}

TEST(IconFile, ImagesWithoutMaskedPixelsKeepTheirDepth) {
  // 16 bits is tested here but not in the next test, which covers masked pixels.
  for (int bpp : {1, 4, 8, 16, 24}) {
    BitmapEntrySpec entry{.width = 5, .height = 3, .bpp = bpp,
                         .pixel = [](int x, int) { return x < 2 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; }};
    const Checked<IconFile> icon = IconFile::FromBytes(IconOf({entry}));
    ASSERT_TRUE(icon);
    ImageHandle image = testing::Decoded(*icon, 0);
    ASSERT_TRUE(image) << bpp;
    EXPECT_EQ(image.bpp(), static_cast<unsigned>(bpp));
    EXPECT_EQ(icon->StoredDepth(0), bpp);
    EXPECT_EQ(image.width(), 5u);
    EXPECT_EQ(image.height(), 3u);
    // With no masked pixels the decoded image gets no transparency.
    EXPECT_FALSE(FreeImage_IsTransparent(image.get()));
    EXPECT_EQ(GetPixel(image.get(), 0, 0).red, 0);
    // Allows the white half to come back slightly below 255.
    EXPECT_GT(GetPixel(image.get(), 4, 2).red, 240) << bpp;
  }
}

TEST(IconFile, MaskedPixelsBecomeTransparentAtAnyDepth) {
  for (int bpp : {1, 4, 8, 24}) {
    BitmapEntrySpec entry{.width = 8, .height = 8, .bpp = bpp,
                         .pixel = [](int, int) { return Rgba{255, 255, 255, 255}; },
                         .masked = [](int x, int y) { return x == 0 && y == 0; }};
    ImageHandle image = testing::Decoded(*IconFile::FromBytes(IconOf({entry})), 0);
    ASSERT_TRUE(image);
    // A mask at a depth below 32 bits makes the decoded image 32-bit with alpha.
    EXPECT_EQ(image.bpp(), 32u) << bpp;
    EXPECT_EQ(GetPixel(image.get(), 0, 0).alpha, 0) << bpp;
    EXPECT_EQ(GetPixel(image.get(), 1, 0).alpha, 255) << bpp;
  }
}

TEST(IconFile, ThirtyTwoBitImagesWithEmptyAlphaTakeTheMask) {
  // Every pixel has alpha 0, so the alpha channel carries no information and the mask, set for
  // columns 2 and 3, decides.
  BitmapEntrySpec entry{.width = 4, .height = 4, .bpp = 32,
                       .pixel = [](int, int) { return Rgba{10, 20, 30, 0}; },
                       .masked = [](int x, int) { return x >= 2; }};
  ImageHandle image = testing::Decoded(*IconFile::FromBytes(IconOf({entry})), 0);
  EXPECT_EQ(GetPixel(image.get(), 0, 3), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(GetPixel(image.get(), 3, 3).alpha, 0);

  // Alpha now rises as x × 60: column 0 gets 0 and column 2 gets 120. It is no longer all zero, so
  // it overrides the mask.
  entry.pixel = [](int x, int) { return Rgba{10, 20, 30, static_cast<uint8_t>(x * 60)}; };
  image = testing::Decoded(*IconFile::FromBytes(IconOf({entry})), 0);
  EXPECT_EQ(GetPixel(image.get(), 0, 0).alpha, 0);  // real alpha wins over the mask
  EXPECT_EQ(GetPixel(image.get(), 2, 0).alpha, 120);
}

TEST(IconFile, LargerHeadersShortTablesAndMissingMasksDecodeTheRightPixels) {
  const auto pattern = [](int x, int y) { return (x + y) % 2 ? kRed : kBlue; };
  BitmapEntrySpec larger{.width = 6, .height = 4, .bpp = 24, .pixel = pattern};
  // 40 + 84 = 124 bytes, so the pixels start further into the entry than a 40-byte header would
  // put them.
  larger.headerPadding = 84;  // a version 5 header
  // A two-entry palette, declared through coloursUsed, instead of a full 256-entry table.
  BitmapEntrySpec shortTable{.width = 6, .height = 4, .bpp = 8, .pixel = pattern,
                             .palette = {kBlue, kRed}, .coloursUsed = 2};
  // The entry ends after the colour rows, with no mask rows.
  BitmapEntrySpec noMask{.width = 6, .height = 4, .bpp = 32, .pixel = pattern, .omitMask = true};
  for (const BitmapEntrySpec& entry : {larger, shortTable, noMask}) {
    ImageHandle image = testing::Decoded(*IconFile::FromBytes(IconOf({entry})), 0);
    ASSERT_TRUE(image);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(GetPixel(image.get(), x, y), pattern(x, y)) << x << "," << y;
  }
}

// Other readers take a bitmap as its header gives it when its directory entry declares
// too few bytes (some cursors declare fewer than a header): so does this one, where the
// bitmap lies wholly inside the file, and says so.
TEST(IconFile, ABitmapLargerThanItsDirectoryEntryIsReadWhereItLiesInTheFile) {
  const BitmapEntrySpec arrow{.width = 8, .height = 8, .bpp = 1, .masked = [](int x, int y) {
                                return x > y;
                              }};
  const ImageHandle whole = testing::Decoded(*IconFile::FromBytes(testing::CursorOf({arrow})), 0);
  const std::string data = BitmapEntryData(arrow);  // 40 + 8 + 32 + 32 bytes
  // 0 and 20 are smaller than the 40-byte header, and 100 is smaller than the 112-byte bitmap.
  for (uint32_t declared : {0u, 20u, 100u}) {
    SCOPED_TRACE(declared);
    const std::string cursor = IconBytes(
        {.entries = {{.data = data, .width = 8, .height = 8, .bpp = 1, .declaredBytes = declared}},
         .type = testing::kCursorType});
    // Collects the messages the reader logs, so that the warning text can be compared below.
    const LibraryMessageCapture capture;
    const ImageHandle image = testing::Decoded(*IconFile::FromBytes(cursor), 0);
    ASSERT_TRUE(image);
    EXPECT_TRUE(testing::SamePixels(image.get(), whole.get()));
    // The message counts images from 1, so index 0 appears as image 1.
    EXPECT_EQ(capture.Joined(), "icon reader: image 1: its directory entry gives " +
                                    std::to_string(declared) +
                                    " bytes, its bitmap takes 112: read as the bitmap's header "
                                    "gives it");
  }
  // Not when the file ends inside the bitmap.
  const std::string cut = IconBytes(
      {.entries = {{.data = data.substr(0, 100), .width = 8, .height = 8, .bpp = 1, .declaredBytes = 0}},
       .type = testing::kCursorType});
  // With the file ending at byte 100 of a 112-byte bitmap, the entry is refused instead of being
  // read as its header gives it.
  EXPECT_EQ(RefusalOf(cut), "bitmap header cut short");
}

TEST(IconFile, PngEntriesDecodeAtTheirOwnDepth) {
  // 300 pixels is wider than a directory entry's one-byte width can hold, so the entry declares
  // width 0 and the PNG's own header supplies 300.
  ImageHandle source = testing::MakeImage(300, 20, 32, Rgba{1, 2, 3, 128});
  const std::string png = testing::PngEntryData(source);
  const Checked<IconFile> icon =
      IconFile::FromBytes(IconBytes({.entries = {{png, 0, 20, 32}}}));
  ImageHandle image = testing::Decoded(*icon, 0);
  ASSERT_TRUE(image);
  EXPECT_EQ(icon->StoredDepth(0), 32);  // 8 bits of red, green, blue and alpha
  EXPECT_EQ(image.width(), 300u);
  EXPECT_EQ(GetPixel(image.get(), 299, 19), (Rgba{1, 2, 3, 128}));
}

TEST(IconFile, OpenReadsFilesAndRefusesWhatIsNotThere) {
  testing::TempDir dir;
  testing::WriteFile(dir / "a.ico", IconOf({BitmapEntrySpec{}}));
  EXPECT_TRUE(IconFile::Open(dir / "a.ico"));
  EXPECT_FALSE(IconFile::Open(dir / "missing.ico"));
  // A directory is refused as well as a missing path.
  EXPECT_FALSE(IconFile::Open(dir.path()));
  // A pipe with an icon's name must not hold the reader until someone writes to it.
  ASSERT_EQ(mkfifo((dir / "pipe.ico").c_str(), 0600), 0);
  EXPECT_FALSE(IconFile::Open(dir / "pipe.ico"));
}

TEST(IconFile, APngImageUnderAnIconsNameReadsAsAnIconOfThatImage) {
  const std::string png = testing::PngEntryData(testing::MakeImage(20, 10, 32, kBlue));
  const Checked<IconFile> icon = IconFile::FromBytes(png);
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->ReadFromPng());
  EXPECT_EQ(icon->ImageCount(), 1);
  const IconFile::ImageFacts facts = icon->Facts(0);
  EXPECT_TRUE(facts.checked && facts.png);
  EXPECT_EQ(facts.width, 20u);
  EXPECT_EQ(facts.height, 10u);
  // For a bare PNG, the image's byte count is the whole file.
  EXPECT_EQ(facts.bytes, png.size());
  const ImageHandle image = testing::Decoded(*icon, 0);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.width(), 20u);
  EXPECT_EQ(GetPixel(image.get(), 3, 3), kBlue);
  // A file with a real icon header reports that it was not read from PNG.
  EXPECT_FALSE(IconFile::FromBytes(IconOf({{}}))->ReadFromPng());
}

TEST(IconFile, FactsOfAMalformedEntryAreWhatItsDirectoryClaims) {
  IconSpec layout = OneBitmap({.width = 32, .height = 32, .bpp = 8});
  // The offset is past the end of the file, so the entry fails its check and Facts can only repeat
  // what the directory entry says.
  layout.entries[0].offset = 0x7FFFFFFF;
  const Checked<IconFile> icon = IconFile::FromBytes(IconBytes(layout));
  ASSERT_TRUE(icon);
  const IconFile::ImageFacts facts = icon->Facts(0);
  EXPECT_FALSE(facts.checked);
  EXPECT_EQ(facts.width, 32u);
  EXPECT_EQ(facts.depth, 8u);
  // The byte count is the one the directory entry declares, taken from the entry's data size.
  EXPECT_EQ(facts.bytes, layout.entries[0].data.size());
}

}  // namespace
}  // namespace tolvane
