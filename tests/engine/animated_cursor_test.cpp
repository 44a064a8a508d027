/*
 * Checks ReadAnimatedCursor, which turns the bytes of an animated cursor into an EmbeddedIcons
 * list. Each entry is loaded as a whole icon file with a label, a delay in jiffies and a cursor
 * flag, and Describe reports the same facts without loading. Test inputs come from the support
 * writers: CursorOf and IconOf for frames, BitmapEntryData for raw bitmap frames, and AniBytes to
 * wrap them with header, rate and sequence chunks. BrokenCursors pairs each malformed input with
 * the reason text that must appear in the first refusal, whether reading fails or a later frame
 * load does.
 */
#include "engine/input/animated_cursor.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/byte_order.h"
#include "support/ani_writer.h"
#include "support/icon_images.h"
#include "support/icon_writer.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

using testing::AniBytes;
using testing::AniContents;
using testing::BitmapEntrySpec;
using testing::Rgba;

// Each frame is 32×32, with its left half in the given colour and its right half in a fixed dark
// grey, so frames of different colours differ in their pixels.
BitmapEntrySpec Filled(Rgba colour, int bpp = 32) {
  return {.width = 32, .height = 32, .bpp = bpp, .pixel = [colour](int x, int) {
            return x < 16 ? colour : Rgba{9, 9, 9, 255};
          }};
}

// Three frames: two cursors and an icon.
std::vector<std::string> ThreeFrames() {
  // The second cursor holds two images of different depths, and the third frame is a plain icon,
  // so the cursor flag must differ per frame.
  return {testing::CursorOf({Filled(testing::kRed)}, 3, 4),
          testing::CursorOf({Filled(testing::kGreen), Filled(testing::kBlue, 8)}, 3, 4),
          testing::IconOf({Filled(testing::kBlue)})};
}

Checked<std::unique_ptr<EmbeddedIcons>> ReadCursor(std::string bytes) {
  return ReadAnimatedCursor(std::make_shared<BytesInMemory>(std::move(bytes)));
}

// Labels are numbered from 1, and each delay comes straight from that frame's rate. The icon file
// must be byte for byte the frame that went in.
TEST(AnimatedCursor, HandsOnEachFrameAsItIsWithItsDelay) {
  const std::vector<std::string> frames = ThreeFrames();
  const Checked<std::unique_ptr<EmbeddedIcons>> cursor =
      ReadCursor(AniBytes({.frames = frames, .rates = {5, 10, 15}}));
  ASSERT_TRUE(cursor) << cursor.reason();
  ASSERT_EQ((*cursor)->Count(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Checked<EmbeddedIcon> frame = (*cursor)->Load(i);
    ASSERT_TRUE(frame) << frame.reason();
    EXPECT_EQ(frame->label, std::to_string(i + 1));
    EXPECT_EQ(frame->delayJiffies, 5 * (i + 1));
    EXPECT_EQ(frame->cursor, i < 2);
    EXPECT_EQ((*cursor)->Describe(i).cursor, i < 2);
    EXPECT_EQ(frame->iconFile, frames[i]);
    testing::ExpectSameIconImages(frame->iconFile, frames[i]);
  }
}

// A frame takes the rate of the first step that shows it, or the header's delay when it is never
// shown. In the fourth case, frame 0 first appears at step 2 (rate 6), frame 1 at step 0 (rate 4)
// and frame 2 at step 3 (rate 7).
TEST(AnimatedCursor, EachFrameTakesTheDelayOfTheFirstStepShowingIt) {
  const std::vector<std::string> frames = ThreeFrames();
  struct Case {
    std::vector<uint32_t> rates, sequence;
    std::vector<uint32_t> delays;
  };
  const Case cases[] = {
      {{}, {}, {10, 10, 10}},                    // the header's delay
      {{}, {2, 1, 2}, {10, 10, 10}},             // steps without their own delays
      {{4, 5, 6, 7}, {2, 0, 2, 0}, {5, 10, 4}},  // frame 2 never shown
      {{4, 5, 6, 7, 8}, {1, 1, 0, 2, 1}, {6, 4, 7}},
  };
  for (const Case& c : cases) {
    const Checked<std::unique_ptr<EmbeddedIcons>> cursor =
        ReadCursor(AniBytes({.frames = frames, .rates = c.rates, .sequence = c.sequence}));
    ASSERT_TRUE(cursor) << cursor.reason();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*cursor)->Describe(i).delayJiffies, c.delays[i]) << i;
  }
}

// `flags` set to 0 makes both frames raw bitmaps. A `frameHeight` of 32 tells the reader how tall
// a frame is.
TEST(AnimatedCursor, WrapsWellFormedRawFramesAsIcons) {
  // Raw frames are bitmaps as an icon stores them: with their mask and a doubled
  // height when the header's frame height says so, else without either.
  BitmapEntrySpec withMask = Filled(testing::kRed, 4);
  withMask.masked = [](int x, int y) { return x == y; };
  BitmapEntrySpec plain = Filled(testing::kGreen, 24);
  plain.omitMask = true;
  plain.headerHeight = plain.height;
  const Checked<std::unique_ptr<EmbeddedIcons>> cursor =
      ReadCursor(AniBytes({.frames = {BitmapEntryData(withMask), BitmapEntryData(plain)},
                           .flags = 0,
                           .frameHeight = 32}));
  ASSERT_TRUE(cursor) << cursor.reason();
  // The expected icons use the same specs with the default mask and header height restored. The
  // reader must add to the plain frame what an icon entry stores.
  plain.omitMask = false;
  plain.headerHeight.reset();
  const std::string expected[] = {testing::IconOf({withMask}), testing::IconOf({plain})};
  for (size_t i = 0; i < 2; ++i) {
    const Checked<EmbeddedIcon> frame = (*cursor)->Load(i);
    ASSERT_TRUE(frame) << frame.reason();
    // A raw frame is wrapped as an icon, never as a cursor.
    EXPECT_FALSE(frame->cursor);
    testing::ExpectSameIconImages(frame->iconFile, expected[i]);
  }
}

// A RIFF header alone is not enough. A WebP RIFF file, a bare "RIFF" and an icon must all be
// rejected.
TEST(AnimatedCursor, LooksLikeAniByItsFirstBytes) {
  EXPECT_TRUE(LooksLikeAni(AniBytes({.frames = ThreeFrames()})));
  EXPECT_FALSE(LooksLikeAni(std::string("RIFF\0\0\0\0WEBPVP8 ", 16)));
  EXPECT_FALSE(LooksLikeAni("RIFF"));
  EXPECT_FALSE(LooksLikeAni(testing::IconOf({{}})));
}

std::vector<testing::RefusedFile> BrokenCursors() {
  const std::vector<std::string> frames = ThreeFrames();
  const std::string good = AniBytes({.frames = frames});
  // `raw` builds a cursor holding one raw frame whose bitmap spec `change` has altered.
  const auto raw = [](const std::function<void(BitmapEntrySpec&)>& change) {
    BitmapEntrySpec bitmap = Filled(testing::kRed);
    change(bitmap);
    return AniBytes({.frames = {BitmapEntryData(bitmap)}, .flags = 0});
  };
  // The chunk size sits in the 4 bytes after the 'anih' tag. Setting it to 0xFFFFFFF0 (4294967280)
  // makes it run past the end of the file.
  std::string headerPastTheEnd = good;
  PutU32(headerPastTheEnd, good.find("anih") + 4, 0xFFFFFFF0);
  // The last 'icon' chunk claims 2 bytes more than its frame holds, so it runs past the end of its
  // 'fram' list.
  std::string frameTooLong = good;
  PutU32(frameTooLong, good.rfind("icon") + 4, static_cast<uint32_t>(frames[2].size() + 2));
  // Offsets in the reasons are written with HexNumber. In the cut-short file, the last LIST chunk
  // declares everything after its 8-byte head.
  return {
      {"empty file", "", "not an animated cursor"},
      {"a WebP image", std::string("RIFF\4\0\0\0WEBP", 12), "not an animated cursor"},
      {"no header", AniBytes({.frames = frames}).replace(good.find("anih"), 4, "xxxx"),
       "the cursor has no 'anih' header chunk"},
      {"header cut short", AniBytes({.frames = frames, .headerBytes = 20}),
       "the 'anih' header chunk holds 20 bytes, fewer than its 36"},
      {"no frames declared", AniBytes({.frames = frames, .frameCount = 0}),
       "the cursor declares no frames"},
      {"2^32-1 frames", AniBytes({.frames = frames, .frameCount = 0xFFFFFFFF}),
       "the cursor declares 4294967295 frames (at most 65535 are read)"},
      {"more frames declared than held", AniBytes({.frames = frames, .frameCount = 4}),
       "the cursor declares 4 frames but holds 3"},
      {"no frame list", AniBytes({.frames = frames}).replace(good.find("fram"), 4, "xxxx"),
       "the cursor declares 3 frames but holds 0"},
      {"header size past the end", headerPastTheEnd,
       "the 'anih' chunk at offset " + HexNumber(good.find("anih")) +
           " declares 4294967280 bytes, past the end of the file"},
      {"file cut short", AniBytes({.frames = frames, .truncateTo = good.size() - 10}),
       "the 'LIST' chunk at offset " + HexNumber(good.rfind("LIST")) + " declares " +
           std::to_string(good.size() - good.rfind("LIST") - 8) +
           " bytes, past the end of the file"},
      {"frame longer than its list", frameTooLong,
       "the 'icon' chunk at offset " + HexNumber(good.rfind("icon")) + " declares " +
           std::to_string(frames[2].size() + 2) + " bytes, past the end of the 'fram' list"},
      {"rate shorter than the steps",
       AniBytes({.frames = frames, .stepCount = 4, .rates = {1, 2, 3}}),
       "the 'rate' chunk holds 3 steps, the header declares 4"},
      {"2^32-1 steps", AniBytes({.frames = frames, .stepCount = 0xFFFFFFFF, .rates = {1, 2, 3}}),
       "the header declares 4294967295 steps"},
      {"step showing a missing frame", AniBytes({.frames = frames, .sequence = {0, 1, 3}}),
       "step 3 shows frame 4 of 3"},
      {"raw frame too short", AniBytes({.frames = {"tiny"}, .flags = 0}),
       "frame 1 is a raw frame of 4 bytes, too short for a bitmap header"},
      {"raw frame without a bitmap header", raw([](BitmapEntrySpec& b) { b.headerBytes = 12; }),
       "frame 1 is a raw frame that is not a bitmap (header of 12 bytes)"},
      {"raw frame of 7 bits", raw([](BitmapEntrySpec& b) { b.headerBpp = 7; }),
       "bitmap of 7 bits per pixel"},
      {"raw frame compressed", raw([](BitmapEntrySpec& b) { b.compression = 1; }),
       "compressed bitmap (compression 1)"},
      {"raw frame of 4096 pixels a side", raw([](BitmapEntrySpec& b) { b.headerWidth = 4096; }),
       "frame 1 is a raw frame of 4096x64 pixels (an icon image has 1 to 1024 a side)"},
      // Its size as the frame states it, not as the icon that wraps it would double it.
      {"raw frame of 2^30 rows", raw([](BitmapEntrySpec& b) { b.headerHeight = 1 << 30; }),
       "frame 1 is a raw frame of 32x1073741824 pixels"},
      {"raw frame cut short", raw([](BitmapEntrySpec& b) { b.headerHeight = 1000; }),
       "bitmap cut short: its pixels need 128040 bytes"},
  };
}

// Reasons are matched as substrings, so any context the reader adds around them is allowed.
TEST(AnimatedCursor, RefusesEachMalformedCursorOrFrameWithItsReason) {
  for (const testing::RefusedFile& broken : BrokenCursors()) {
    const std::string reason = testing::FirstRefusal(ReadCursor(broken.bytes));
    EXPECT_NE(reason.find(broken.reason), std::string::npos) << broken.name << ": " << reason;
  }
}

}  // namespace
}  // namespace tolvane
