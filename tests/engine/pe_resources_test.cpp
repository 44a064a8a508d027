/*
 * Checks reading the icon and cursor groups out of 32-bit and 64-bit Windows programs. Programs
 * are built in memory by the PE writer from PeContents and passed to ReadProgramIcons, either as
 * BytesInMemory or through FileBytes. Each group is then listed with Count and Describe, sized
 * with Measure and rebuilt with Load into the icon or cursor file bytes it was made from. The
 * refusal cases patch single fields of a well-formed program and check that the reason names what
 * is wrong.
 */
#include "engine/input/pe_resources.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/byte_order.h"
#include "engine/input/icon_file.h"
#include "support/icon_images.h"
#include "support/image_fixtures.h"
#include "support/icon_writer.h"
#include "support/pe_writer.h"
#include "support/temp_dir.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

using testing::AddIconGroup;
using testing::BitmapEntrySpec;
using testing::PeContents;
using testing::PeFile;
using testing::ResourceName;
using testing::WritePe;

using testing::Pattern;

std::string FirstIcon() {
  return testing::IconOf({Pattern(16, 32, 1), Pattern(32, 8, 2), Pattern(48, 4, 3)});
}

// Mixes a png entry with a bitmap entry, so both kinds of image pass through one group.
std::string SecondIcon() {
  testing::IconSpec layout;
  const ImageHandle picture = testing::MakeImage(64, 64, 32, testing::kGreen);
  layout.entries.push_back({testing::PngEntryData(picture), 64, 64, 32});
  layout.entries.push_back({testing::BitmapEntryData(Pattern(24, 24, 4)), 24, 24, 24});
  return testing::IconBytes(layout);
}

std::string Cursor() { return testing::CursorOf({Pattern(32, 32, 5), Pattern(16, 1, 6)}, 5, 7); }

// Two icon groups, one named and one numbered, and a cursor group.
PeContents ThreeGroups(bool wide = false) {
  // The last argument to AddIconGroup is the first resource id for the group's images, so the
  // images take ids 1-3, 10-11 and 20-21.
  PeContents contents{.wide = wide};
  AddIconGroup(contents, {0, "MAINICON"}, FirstIcon(), 1);
  AddIconGroup(contents, {7}, SecondIcon(), 10);
  AddIconGroup(contents, {3}, Cursor(), 20);
  return contents;
}

// Wraps the bytes in memory so ReadProgramIcons reads them without a file.
Checked<std::unique_ptr<EmbeddedIcons>> ReadProgram(std::string bytes) {
  return ReadProgramIcons(std::make_shared<BytesInMemory>(std::move(bytes)));
}

TEST(ProgramIcons, RebuildsEachGroupAsTheIconFileItCameFrom) {
  // The same groups are written into a 32-bit and a 64-bit program, whose optional headers differ.
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "64-bit program" : "32-bit program");
    const Checked<std::unique_ptr<EmbeddedIcons>> program =
        ReadProgram(WritePe(ThreeGroups(wide)).bytes);
    ASSERT_TRUE(program) << program.reason();
    ASSERT_EQ((*program)->Count(), 3u);
    const std::string originals[] = {FirstIcon(), SecondIcon(), Cursor()};
    const std::string labels[] = {"MAINICON", "7", "3"};
    for (size_t i = 0; i < 3; ++i) {
      // A named group is labelled by its name and a numbered one by its id in decimal; only the
      // third group is a cursor.
      EXPECT_EQ((*program)->Describe(i).label, labels[i]);
      EXPECT_EQ((*program)->Describe(i).cursor, i == 2);
      const Checked<EmbeddedIcon> group = (*program)->Load(i);
      ASSERT_TRUE(group) << group.reason();
      // Static groups carry no frame delay.
      EXPECT_FALSE(group->delayJiffies);
      // The same directory (with the cursor's hot spots) and the same images.
      EXPECT_EQ(group->iconFile, originals[i]) << labels[i];
      testing::ExpectSameIconImages(group->iconFile, originals[i]);
    }
  }
}

TEST(ProgramIcons, ReadsAProgramFromItsFile) {
  testing::TempDir dir;
  testing::WriteFile(dir / "library.dll", WritePe(ThreeGroups()).bytes);
  Checked<std::unique_ptr<FileBytes>> file = FileBytes::Open(dir / "library.dll");
  ASSERT_TRUE(file) << file.reason();
  const Checked<std::unique_ptr<EmbeddedIcons>> program = ReadProgramIcons(std::move(*file));
  ASSERT_TRUE(program) << program.reason();
  const Checked<EmbeddedIcon> cursor = (*program)->Load(2);
  ASSERT_TRUE(cursor) << cursor.reason();
  EXPECT_EQ(cursor->iconFile, Cursor());
  // A missing file fails when it is opened, before any reading.
  EXPECT_FALSE(FileBytes::Open(dir / "missing.dll"));
}

TEST(ProgramIcons, AGroupInTwoLanguagesIsTwoGroupsEachWithItsOwnIcons) {
  PeContents contents;
  const std::string english = testing::IconOf({Pattern(16, 32, 10)});
  const std::string german = testing::IconOf({Pattern(16, 32, 90)});
  AddIconGroup(contents, {0, "APP"}, english, 1);
  const size_t first = contents.resources.size();
  AddIconGroup(contents, {0, "APP"}, german, 1);
  // Only the second group's resources move to language 0x407; the first keep 0x409, which the
  // label shows as 1033.
  for (size_t i = first; i < contents.resources.size(); ++i) contents.resources[i].language = 0x407;
  const Checked<std::unique_ptr<EmbeddedIcons>> program = ReadProgram(WritePe(contents).bytes);
  ASSERT_TRUE(program) << program.reason();
  ASSERT_EQ((*program)->Count(), 2u);
  EXPECT_EQ((*program)->Describe(0).label, "APP, language 1033");
  EXPECT_EQ((*program)->Describe(1).label, "APP, language 1031");
  EXPECT_EQ((*program)->Load(0)->iconFile, english);
  EXPECT_EQ((*program)->Load(1)->iconFile, german);
}

TEST(ProgramIcons, ThousandsOfGroupsAreListedAndRebuiltOneAtATime) {
  PeContents contents;
  AddIconGroup(contents, {1}, testing::IconOf({Pattern(16, 32, 1)}), 1);
  // Every further group reuses this directory, so all 3000 groups name icon 1 and the program
  // stays small.
  const std::string group = contents.resources.back().data;
  for (uint16_t id = 2; id <= 3000; ++id)
    contents.resources.push_back({testing::kPeIconGroup, {id}, 0x409, group});
  const Checked<std::unique_ptr<EmbeddedIcons>> program = ReadProgram(WritePe(contents).bytes);
  ASSERT_TRUE(program) << program.reason();
  ASSERT_EQ((*program)->Count(), 3000u);
  // Each group is rebuilt only when asked; here only the last one, id 3000, is loaded.
  EXPECT_EQ((*program)->Describe(2999).label, "3000");
  EXPECT_TRUE((*program)->Load(2999));
}

TEST(ProgramIcons, AGroupNamingOneIconManyTimesHoldsItOnce) {
  constexpr int kTimes = 15;
  const std::string icon = testing::IconOf({Pattern(256, 32, 9)});
  PeContents contents;
  AddIconGroup(contents, {1}, icon, 1);
  std::string& group = contents.resources.back().data;
  // A group directory is a 6-byte header with the image count at byte 4, followed by 14-byte
  // entries; this keeps the header and the single entry, then repeats that entry 15 times.
  const std::string entry = group.substr(6, 14);
  group.resize(6);
  group[4] = kTimes;
  for (int i = 0; i < kTimes; ++i) group += entry;
  const Checked<std::unique_ptr<EmbeddedIcons>> program = ReadProgram(WritePe(contents).bytes);
  ASSERT_TRUE(program) << program.reason();
  const EmbeddedSize size = (*program)->Measure(0);
  EXPECT_EQ(size.entries, size_t{kTimes});
  // Staying under twice the icon's size with 15 entries shows that the image bytes are held once
  // and shared by all the entries.
  EXPECT_LT(size.bytes, 2 * icon.size());
  const Checked<EmbeddedIcon> loaded = (*program)->Load(0);
  ASSERT_TRUE(loaded) << loaded.reason();
  // Measure gives the exact size that Load produces.
  EXPECT_EQ(loaded->iconFile.size(), size.bytes);
  const Checked<IconFile> read = IconFile::FromBytes(loaded->iconFile);
  ASSERT_TRUE(read) << read.reason();
  ASSERT_EQ(read->ImageCount(), kTimes);
  const ImageHandle expected = testing::Decoded(*IconFile::FromBytes(icon), 0);
  // Each of the 15 images decodes to the same pixels as the original's one image.
  for (int i = 0; i < kTimes; ++i)
    EXPECT_TRUE(testing::SamePixels(testing::Decoded(*read, i).get(), expected.get())) << i;
}

TEST(ProgramIcons, LooksLikePeByItsFirstBytes) {
  EXPECT_TRUE(LooksLikePe(WritePe(ThreeGroups()).bytes));
  // The two bytes MZ are enough to pass, while a single M is too short.
  EXPECT_TRUE(LooksLikePe("MZ"));
  EXPECT_FALSE(LooksLikePe("M"));
  EXPECT_FALSE(LooksLikePe(testing::IconOf({{}})));
}

// The program of ThreeGroups with the data of resource `index` changed.
std::string WithResource(size_t index, const std::function<void(std::string&)>& change) {
  PeContents contents = ThreeGroups();
  change(contents.resources[index].data);
  return WritePe(contents).bytes;
}

// Each case gives a name, the bytes and a piece of text the first refusal must contain, so several
// reasons are matched only by a fragment.
std::vector<testing::RefusedFile> BrokenPrograms() {
  const PeFile good = WritePe(ThreeGroups());
  const auto changed = [&good](const std::function<void(PeFile&)>& change) {
    PeFile file = good;
    change(file);
    return file.bytes;
  };
  const auto put16 = [](std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  // The COFF header follows the 4-byte PE signature; its field at offset 2 is the section count
  // and its field at 16 is the optional header's size.
  const size_t coffAt = good.peHeaderAt + 4;
  // The data directories begin 96 bytes into a 32-bit optional header, 8 bytes each; entry 2 is
  // the resource table, and its first 4 bytes are its address, so writing 0 there removes the
  // resources.
  const size_t resourceDirectoryAt = good.optionalHeaderAt + 96 + 2 * 8;
  // The directory of names under the icon type, whose entries follow a 16-byte header.
  const size_t iconNames = good.nameDirectoryAt.at(testing::kPeIcon);
  // Resources in the order given: icons 1-3, group MAINICON, icons 10-11, group 7,
  // cursors 20-21, group 3.
  constexpr size_t kFirstGroup = 3;
  constexpr size_t kCursor = 7;
  // Directory entries are 8 bytes long, with the offset in their second 4 bytes, and byte 14 of a
  // directory header counts its numbered entries. Setting the high bit of the first entry's
  // offset, with offset 0, points that entry back at the root, which is the loop case. The
  // MAINICON directory is 6 + 3 x 14 = 48 bytes, so a count of 65535 cannot fit. A cursor resource
  // starts with its hot spot, so 3 bytes are too few.
  std::vector<testing::RefusedFile> cases = {
      {"empty file", "", "shorter than a DOS header"},
      {"not a program", testing::IconOf({{}}), "not a program: its first bytes are not MZ"},
      {"DOS header cut short", good.bytes.substr(0, 40), "the DOS header is cut short"},
      {"a DOS program", changed([](PeFile& f) { PutU32(f.bytes, 0x3C, 0x40); }),
       "a DOS program: no Windows program header"},
      {"new header past the end", changed([](PeFile& f) { PutU32(f.bytes, 0x3C, 0xFFFFFFF0); }),
       "a DOS program"},
      {"16-bit program", changed([](PeFile& f) { f.bytes.replace(f.peHeaderAt, 4, "NE\6\1"); }),
       "a 16-bit Windows program (NE); only 32- and 64-bit programs are read"},
      {"PE header cut short", good.bytes.substr(0, good.peHeaderAt + 10),
       "the PE header is cut short"},
      {"optional header past the end",
       changed([&](PeFile& f) { put16(f.bytes, coffAt + 16, 0xFFFF); }),
       "the optional header of 65535 bytes runs past the end of the file"},
      {"ROM image", changed([&](PeFile& f) { put16(f.bytes, f.optionalHeaderAt, 0x107); }),
       "an optional header of unknown kind 0x107"},
      {"no resources", changed([&](PeFile& f) { PutU32(f.bytes, resourceDirectoryAt, 0); }),
       "the program holds no resources"},
      {"resources in no section",
       changed([&](PeFile& f) { PutU32(f.bytes, resourceDirectoryAt, 0x900000); }),
       "the resource tree is not in the file: its bytes at address 0x900000 lie in no section"},
      {"section table past the end", changed([&](PeFile& f) { put16(f.bytes, coffAt + 2, 65535); }),
       "the section table of 65535 sections runs past the end of the file"},
      {"directory of 65 535 entries",
       changed([&](PeFile& f) { put16(f.bytes, f.treeAt + 14, 65535); }),
       "the resource directory of 65535 entries at offset " + HexNumber(good.treeAt) +
           " runs past the end of the resource section"},
      {"tree loops back to its root",
       changed([&](PeFile& f) { PutU32(f.bytes, iconNames + 16 + 4, 0x80000000); }),
       "resource tree loops at offset " + HexNumber(good.treeAt)},
      {"two names share their languages", changed([&](PeFile& f) {
         // The second name's offset is set to the first's, so both names lead to one language
         // directory.
         PutU32(f.bytes, iconNames + 24 + 4, ReadU32(f.bytes, iconNames + 16 + 4));
       }),
       "is reached twice"},
      {"tree four levels deep", changed([&](PeFile& f) {
         // The language entry is repointed, with the subdirectory bit set, at the icon name
         // directory, which adds a fourth level.
         const size_t languages = f.languageDirectoryAt.at({testing::kPeIcon, ResourceName{1}});
         PutU32(f.bytes, languages + 16 + 4,
                0x80000000 | static_cast<uint32_t>(iconNames - f.treeAt));
       }),
       "resource tree goes deeper than 3 levels"},
      {"data entry past the section", changed([&](PeFile& f) {
         const size_t languages = f.languageDirectoryAt.at({testing::kPeIcon, ResourceName{1}});
         // Without the high bit the offset is taken as a data entry, here one far beyond the
         // section.
         PutU32(f.bytes, languages + 16 + 4, 0x7FFFFF00);
       }),
       "runs past the end of the resource section"},
      {"no icons or cursors",
       WritePe({.resources = {{16, {1}, 0x409, std::string(64, '\0')}}}).bytes,
       "the program holds no icons or cursors"},
      {"group naming a missing icon",
       WithResource(kFirstGroup, [](std::string& group) { group[6 + 14 + 12] = 99; }),
       "image 2 of icon group MAINICON names icon 99, which the program does not hold"},
      {"group of 65 535 images",
       WithResource(kFirstGroup, [](std::string& group) { group[4] = group[5] = '\xFF'; }),
       "icon group MAINICON lists 65535 images, more than its 48-byte directory holds"},
      {"group without images",
       WithResource(kFirstGroup, [](std::string& group) { group[4] = group[5] = 0; }),
       "icon group MAINICON holds no images"},
      {"group directory cut short",
       WithResource(kFirstGroup, [](std::string& group) { group.resize(4); }),
       "the directory of icon group MAINICON is cut short (4 bytes)"},
      {"cursor shorter than its hot spot",
       WithResource(kCursor, [](std::string& cursor) { cursor.resize(3); }),
       "cursor 20 is cut short (3 bytes)"},
      {"icon bytes past the end of the section",
       changed([](PeFile& f) { PutU32(f.bytes, f.dataEntryAt[0] + 4, 0x7FFFFFFF); }),
       "icon 1 is not in the file: its 2147483647 bytes at address"},
      {"icon at an address in no section",
       changed([](PeFile& f) { PutU32(f.bytes, f.dataEntryAt[0], 0x900000); }),
       "icon 1 is not in the file: its bytes at address 0x900000 lie in no section"},
  };
  // A group naming one icon many times: more often than an icon file holds images, or
  // more than an icon file may take.
  const auto naming = [&](int side, int times) {
    // Writes a group whose single entry is repeated `times` times, all naming icon 1, with the
    // count stored in two bytes.
    PeContents huge;
    AddIconGroup(huge, {1}, testing::IconOf({{.width = side, .height = side}}), 1);
    std::string& group = huge.resources.back().data;
    const std::string entry = group.substr(6, 14);
    group.resize(6);
    put16(group, 4, static_cast<uint16_t>(times));
    for (int i = 0; i < times; ++i) group += entry;
    return WritePe(huge).bytes;
  };
  // 65535 entries are refused because an icon file holds 1 to 256 images.
  cases.push_back({"one icon named 65 535 times", naming(16, 65535),
                   "icon group 1 lists 65535 images (1 to 256 are read)"});
  // 256 icons whose bytes overlap, each 4 bytes on from the one before: a small file,
  // and more than an icon file may take when each is held apart.
  PeContents overlapping;
  // Group header: two zero bytes, type 1 for icons, then the count of 256.
  std::string group = std::string("\0\0\1\0", 4);
  AppendU16(group, 256);
  constexpr uint32_t kOverlapBytes = 300'000;
  for (uint16_t id = 1; id <= 256; ++id) {
    // Only icon 1 carries real bytes, 300 000 plus 1024; the rest hold one byte each until their
    // data entries are repointed.
    overlapping.resources.push_back(
        {testing::kPeIcon, {id}, 0x409, id == 1 ? std::string(kOverlapBytes + 1024, 'x') : "x"});
    // Each entry has 8 zero bytes for width, height, colors, reserved, planes and bit count,
    // followed by its byte size of 300 000 and its id.
    group += std::string(8, '\0');
    AppendU32(group, kOverlapBytes);
    AppendU16(group, id);
  }
  overlapping.resources.push_back({testing::kPeIconGroup, {1}, 0x409, group});
  PeFile shifted = WritePe(overlapping);
  const uint32_t first = ReadU32(shifted.bytes, shifted.dataEntryAt[0]);
  // Data entry i now points 4 x i bytes past icon 1's start, with a size of 300 000. The last one
  // starts 1020 bytes on and ends within icon 1's 301 024 bytes, so every icon stays inside the
  // file.
  for (uint32_t i = 0; i < 256; ++i) {
    PutU32(shifted.bytes, shifted.dataEntryAt[i], first + 4 * i);
    PutU32(shifted.bytes, shifted.dataEntryAt[i] + 4, kOverlapBytes);
  }
  // Held apart, the images would take 256 x 300 000 = 76 800 000 bytes, more than the 67 108 864
  // bytes of 64 MiB.
  cases.push_back({"256 overlapping icons in one group", shifted.bytes,
                   "icon group 1 would take more than 64 MiB as an icon file"});
  return cases;
}

TEST(ProgramIcons, RefusesEachMalformedProgramOrGroupWithItsReason) {
  for (const testing::RefusedFile& broken : BrokenPrograms()) {
    // Only the first refusal is compared, and only by whether it contains the expected text.
    const std::string reason = testing::FirstRefusal(ReadProgram(broken.bytes));
    EXPECT_NE(reason.find(broken.reason), std::string::npos) << broken.name << ": " << reason;
  }
}

}  // namespace
}  // namespace tolvane
