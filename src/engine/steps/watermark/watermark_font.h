// The font of the text watermark, loaded once by the run's starter and shared by every
// image of the run.
#pragma once

#include <memory>

#include "platform/font_face.h"
#include "settings/settings.h"

namespace tolvane {

class WatermarkFont {
 public:
  explicit WatermarkFont(FontFace face) : face_(std::move(face)) {}
  const FontFace& Face() const { return face_; }

 private:
  FontFace face_;
};

// The face `Font` at `Font Size` points (at 96 pixels per inch), bold for `Font Style`
// 1 and 3, italic for 2 and 3, underlined for `Font Effect` 1 and struck out for 2;
// nullptr when the face does not load (an unknown family, a size not above 0 or
// absurdly large).
std::shared_ptr<const WatermarkFont> LoadWatermarkFont(const Settings& settings);

}  // namespace tolvane
