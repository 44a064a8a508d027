// The box of the text watermark: the lines of the text on a background of their own,
// as a 32-bit bitmap with alpha.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/image_handle.h"
#include "engine/steps/watermark/watermark_font.h"
#include "settings/color_text.h"

namespace tolvane {

enum class TextAlignment : uint8_t { Left, Center, Right };

// How the box of a text watermark is drawn.
struct TextBoxOptions {
  int32_t padding = 0;
  int32_t leading = 0;
  TextAlignment alignment = TextAlignment::Left;
  bool antialiasing = false;
  Rgb fontColor{};
  uint8_t textOpacity = 255;
  Rgb backColor{};
  uint8_t backOpacity = 255;
};

// Longest watermark text used, in bytes; the rest is dropped.
inline constexpr size_t kMaxWatermarkTextBytes = 16384;

// The lines of a watermark text: split at every "%eol%", in any letter case.
std::vector<std::string> SplitWatermarkLines(std::string_view text);

// The text box of `text` in `font` as `box` describes it (leading, colours, opacities,
// padding, alignment, anti-aliasing). Only its top-left part of at most `maxWidth` ×
// `maxHeight` pixels is drawn: the caller passes the part that can be seen. Empty when
// the box (or that part) has no area or cannot be drawn.
ImageHandle BuildWatermarkTextBox(const WatermarkFont& font, std::string_view text,
                                  const TextBoxOptions& box, int64_t maxWidth, int64_t maxHeight);

}  // namespace tolvane
