// The watermark step: a text box or a picture, rotated, cropped to fit, placed at one
// of nine positions of the image or of the area inside the frame, and composited.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/steps/apply_frame.h"
#include "engine/steps/step.h"
#include "engine/steps/watermark/watermark_font.h"
#include "engine/steps/watermark/watermark_picture.h"
#include "engine/steps/watermark/watermark_text_box.h"

namespace tolvane {

enum class WatermarkKind : uint8_t { None, Text, Picture };

// Where a watermark is measured from: the whole image, or the part inside the frame.
enum class Boundary : uint8_t { Image, Frame };

// The nine places of a watermark, row by row from the top left.
enum class StampPosition : uint8_t {
  TopLeft, TopCenter, TopRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  BottomLeft, BottomCenter, BottomRight,
};

struct WatermarkStep {
  struct Options {
    WatermarkKind kind = WatermarkKind::None;
    std::string text;  // the `Text` setting, its tokens not yet replaced
    TextBoxOptions box;
    // The placement settings of the chosen kind.
    Boundary boundary = Boundary::Image;
    StampPosition position = StampPosition::TopLeft;
    int64_t xOffset = 0;
    int64_t yOffset = 0;
    int32_t rotation = 0;
    FrameStep::Options frame;  // the frame that the "FRAME" boundary measures from
    std::string picturePath;   // the picture's file, which the run reads
    // The run's font or picture, loaded once for every image of the run; empty when
    // it did not load.
    std::shared_ptr<const WatermarkFont> font;
    std::shared_ptr<const WatermarkPicture> picture;
  };
  static constexpr std::string_view kFailure = "stamping the watermark failed";

  // Loads the font of a text watermark or the picture of a picture watermark. A code
  // that no keyword names takes the first value of its list (position, boundary,
  // alignment), or switches the watermark off (its kind).
  static Options From(const Settings& settings);
  // A text watermark needs a font that loads, a picture watermark a picture that loads.
  static PlanProblem Plan(const Settings& settings, const Options& options, const PlanEcho& echo);
  // Without a watermark the image comes back untouched. Otherwise it is made 24 bits
  // deep (any alpha is dropped) and stamped with the run's font or picture; when there
  // is nothing to stamp (no font or picture, an empty box, a placement wholly outside
  // the image) it stays unstamped. Its size does not change.
  static ImageHandle Apply(ImageHandle image, const Options& watermark, const StepContext& context);
};

// The font and the picture of the watermark as the Watermark settings name them.
WatermarkFontOptions FontOptionsFrom(const Settings& settings);
WatermarkPictureOptions PictureOptionsFrom(const Settings& settings);

// The watermark's text with its tokens replaced, its literal text keeping its case. A
// token is replaced only when the text itself holds it, so tokens that appear through
// an earlier replacement stay as they are. A text with at most one "%" is returned
// unchanged.
std::string WatermarkText(const WatermarkStep::Options& watermark, const StepContext& context);

// Whether the text names the sequence or random number, which move on only as files
// are converted: a file rendered ahead of its turn may have to be drawn again.
bool UsesCounters(const WatermarkStep::Options& watermark);

}  // namespace tolvane
