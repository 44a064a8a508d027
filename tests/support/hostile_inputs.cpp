/*
 * Builds the hostile libraries and cursors declared in the header, using the PE, icon and .ani
 * writers. Icon data is written once, and later resources point back to it through sameDataAs or
 * copy one group's bytes. That keeps each file small while its directories list many entries.
 */
#include "support/hostile_inputs.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "support/ani_writer.h"
#include "support/icon_writer.h"
#include "support/pe_writer.h"

namespace tolvane::testing {
namespace {

// The most entries one directory of the resource tree lists (named and numbered).
constexpr int kMostLanguagesPerDirectory = 131070;
constexpr uint16_t kGroupLanguage = 0x409;

// An icon group's directory naming `ids`, each as a 16-pixel 32-bit image.
std::string GroupNaming(const std::vector<uint16_t>& ids, uint32_t imageBytes) {
  std::string group;
  // The group header holds 0, type 1 and the entry count. Each id then adds a 14-byte entry that
  // ends in the icon id.
  AppendU16(group, 0);
  AppendU16(group, 1);
  AppendU16(group, static_cast<uint32_t>(ids.size()));
  for (uint16_t id : ids) {
    group += std::string("\x10\x10\0\0", 4);
    AppendU16(group, 1);
    AppendU16(group, 32);
    AppendU32(group, imageBytes);
    AppendU16(group, id);
  }
  return group;
}

BitmapEntrySpec Patterned(int side, int bpp) {
  // The pixels vary with x and y, so each decoded image has real content.
  return {.width = side, .height = side, .bpp = bpp, .pixel = [](int x, int y) {
            return Rgba{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 3),
                        static_cast<uint8_t>(x ^ y), 255};
          }};
}

}  // namespace

std::string LanguageFloodLibrary(int groups, int languages) {
  const std::string image = BitmapEntryData(Patterned(16, 32));
  PeContents contents;
  // Icon 1 in many languages, listed in as many copies of its name as the entries need.
  for (int language = 0; language < languages; ++language) {
    PeResource icon{.type = kPeIcon,
                    .name = {.id = 1,
                             .copy = static_cast<uint32_t>(language / kMostLanguagesPerDirectory)},
                    .language = static_cast<uint16_t>(language % 0xFFFF)};
    // The icon entry is moved off the groups' language, so no icon entry is in that language.
    if (icon.language == kGroupLanguage) icon.language = 0xFFFF;
    if (language == 0) icon.data = image;
    else icon.sameDataAs = 0;
    contents.resources.push_back(std::move(icon));
  }
  std::vector<uint16_t> ids(255, 1);
  ids.push_back(2);
  const size_t firstGroup = contents.resources.size();
  for (int group = 1; group <= groups; ++group) {
    PeResource resource{.type = kPeIconGroup,
                        .name = {.id = static_cast<uint16_t>(group)},
                        .language = kGroupLanguage};
    // Only group 1 carries data; every later group points back to it by its index, firstGroup.
    if (group == 1) resource.data = GroupNaming(ids, static_cast<uint32_t>(image.size()));
    else resource.sameDataAs = firstGroup;
    contents.resources.push_back(std::move(resource));
  }
  return WritePe(contents).bytes;
}

std::string RepeatedIconLibrary(int side, int times) {
  PeContents contents;
  AddIconGroup(contents, {1}, IconOf({Patterned(side, 32)}), 1);
  std::string& group = contents.resources.back().data;
  // Offset 6 skips the group header, and 14 bytes is one entry. The count at offset 4 is rewritten
  // to times, and then the entry is repeated that often.
  const std::string entry = group.substr(6, 14);
  group.resize(4);
  AppendU16(group, static_cast<uint32_t>(times));
  for (int i = 0; i < times; ++i) group += entry;
  return WritePe(contents).bytes;
}

std::string ManyGroupLibrary(int groups) {
  PeContents contents;
  AddIconGroup(contents, {1}, IconOf({Patterned(16, 32)}), 1);
  const size_t first = contents.resources.size() - 1;
  for (int group = 2; group <= groups; ++group)
    contents.resources.push_back({.type = kPeIconGroup,
                                  .name = {.id = static_cast<uint16_t>(group)},
                                  .data = contents.resources[first].data});
  return WritePe(contents).bytes;
}

std::string ManyFrameCursor(int frames) {
  const std::string frame = IconOf({Patterned(16, 4)});
  return AniBytes({.frames = std::vector<std::string>(static_cast<size_t>(frames), frame)});
}

}  // namespace tolvane::testing
