// The font of the text watermark, loaded once by the run's starter and shared by every
// image of the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/font_face.h"

namespace tolvane {

class WatermarkFont {
 public:
  explicit WatermarkFont(FontFace face) : face_(std::move(face)) {}
  const FontFace& Face() const { return face_; }

 private:
  FontFace face_;
};

enum class FontStyle : uint8_t { Regular, Bold, Italic, BoldItalic };
enum class FontEffect : uint8_t { None, Underline, StrikeOut };

// The face of the text watermark as the Watermark settings name it.
struct WatermarkFontOptions {
  std::string family;              // `Font`
  int32_t points = 0;              // `Font Size`
  std::optional<FontStyle> style;  // nullopt for a code that no keyword names: regular
  std::optional<FontEffect> effect;
};

// The face at its size in points (at 96 pixels per inch), bold and italic as its style
// says, underlined or struck out as its effect says; nullptr when the face does not
// load (an unknown family, a size not above 0 or absurdly large).
std::shared_ptr<const WatermarkFont> LoadWatermarkFont(const WatermarkFontOptions& options);

}  // namespace tolvane
