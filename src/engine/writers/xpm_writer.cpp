/*
 * Turns a FreeImage bitmap into XPM text. A bitmap that is not 24-bit standard is converted first.
 * One pass over the rows, top first, numbers each distinct colour by its first appearance and
 * records each pixel's number. Header, colour table and pixel rows are then appended to one
 * string, every number written as a fixed-width key by AppendKey.
 */
#include "engine/writers/xpm_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/image_handle.h"

namespace tolvane {
namespace {

constexpr std::string_view kDigits =
    " .XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/()_`'][{}|";
static_assert(kDigits.size() == 92);

// The key of colour `number`: base 92 without leading digits, right-aligned on `width`
// characters, as printf's "%*s" aligns it.
void AppendKey(std::string& out, uint32_t number, int width) {
  char digits[16];
  size_t at = sizeof digits;
  do {
    // Digits fill the buffer from its end, least significant first: 93 = 1 × 92 + 1 gives two
    // digits, both kDigits[1].
    digits[--at] = kDigits[number % 92];
    number /= 92;
  } while (number != 0 && at > 0);
  const size_t length = sizeof digits - at;
  // Pads on the left, so number 0 at width 2 gets one space before its single digit.
  if (static_cast<size_t>(width) > length) out.append(static_cast<size_t>(width) - length, ' ');
  out.append(digits + at, length);
}

}  // namespace

Checked<EncodedBytes> EncodeXpm(FIBITMAP* image) {
  ImageHandle converted;
  if (FreeImage_GetBPP(image) != 24 || FreeImage_GetImageType(image) != FIT_BITMAP) {
    converted.reset(FreeImage_ConvertTo24Bits(image));
    if (!converted) return Refusal{"the image cannot be brought to 24 bits for xpm"};
    image = converted.get();
  }
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);

  // Every pixel's colour number, and each colour's red, green and blue in order.
  std::vector<uint32_t> numbers;
  numbers.reserve(size_t{width} * height);
  std::vector<uint32_t> colours;
  std::unordered_map<uint32_t, uint32_t> numberOf;
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* pixel = FreeImage_GetScanLine(image, static_cast<int>(height - 1 - y));
    for (unsigned x = 0; x < width; ++x, pixel += 3) {
      const uint32_t rgb = uint32_t{pixel[FI_RGBA_RED]} << 16 |
                           uint32_t{pixel[FI_RGBA_GREEN]} << 8 | pixel[FI_RGBA_BLUE];
      // Only an unseen colour takes the next number, colours.size(); a repeated colour keeps the
      // number it got first.
      const auto [found, added] = numberOf.try_emplace(rgb, static_cast<uint32_t>(colours.size()));
      if (added) colours.push_back(rgb);
      numbers.push_back(found->second);
    }
  }
  // Characters per key as FreeImage counts them (a count that is a power of 92 gets
  // one character more than it needs).
  const double count = static_cast<double>(std::max<size_t>(colours.size(), 1));
  // Floor of the base-92 logarithm plus one: 91 colours give width 1. An image with no colours
  // counts as one and gets width 1.
  const int keyWidth = static_cast<int>(std::log(count) / std::log(92.0)) + 1;

  std::string xpm =
      "/* XPM */\nstatic char *freeimage[] = {\n/* width height num_colors chars_per_pixel */\n\"";
  xpm.reserve(xpm.size() + colours.size() * (keyWidth + 16) +
              size_t{height} * (size_t{width} * keyWidth + 4) + 64);
  xpm += std::to_string(width) + " " + std::to_string(height) + " " +
         std::to_string(colours.size()) + " " + std::to_string(keyWidth) + "\",\n/* colors */\n\"";
  for (size_t number = 0; number < colours.size(); ++number) {
    AppendKey(xpm, static_cast<uint32_t>(number), keyWidth);
    char colour[16];
    // The packed word prints as six hex digits, red first.
    std::snprintf(colour, sizeof colour, " c #%06x", colours[number]);
    xpm += colour;
    xpm += number + 1 == colours.size() ? "\",\n/* pixels */\n\"" : "\",\n\"";
  }
  const uint32_t* number = numbers.data();
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) AppendKey(xpm, *number++, keyWidth);
    xpm += y + 1 == height ? "\"\n};\n" : "\",\n\"";
  }
  return EncodedBytes(xpm.begin(), xpm.end());
}

}  // namespace tolvane
