// The shape every image step shares. A step is a type with
//   Options                 what it reads of the settings, typed;
//   From(settings)          those options, made once per run;
//   Plan(settings, options, echo)
//                           its checks and its lines of the settings echo;
//   Apply(image, options, context)
//                           the image to go on with (empty when the step failed);
//   kFailure or Failure(context)
//                           why the image failed when Apply gave nothing.
// A step whose Apply changes the image's size says so with kChangesSize; the chain
// knows the output size once the last of those has run.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/format_catalogue.h"
#include "engine/core/image_handle.h"
#include "engine/core/name_counters.h"
#include "engine/core/plan_problem.h"
#include "settings/settings.h"

namespace tolvane {

// What a step reads of the image being converted besides its pixels.
struct StepContext {
  const OutputFormat& format;  // the output's catalogue row
  const NameCounters& counters;
  std::string_view inputPath;
  int32_t outputWidth = 0;  // known once the steps that change the size have run
  int32_t outputHeight = 0;
  int32_t outputDepth = 0;  // the depth the image is saved with
};

// Receives the settings echo: a label ("JPG Quality: ") and a value, in order.
using EchoLine = std::function<void(std::string_view label, std::string_view value)>;

// The settings echo as the steps write it: lines of raw values and of keywords.
class PlanEcho {
 public:
  PlanEcho(const Settings& settings, const EchoLine& line) : settings_(settings), line_(line) {}

  void Line(std::string_view label, std::string_view value) const {
    if (line_) line_(label, value);
  }
  void Number(std::string_view label, int64_t value) const { Line(label, std::to_string(value)); }
  // The keyword of the current code of the setting `group`/`key`.
  std::string Keyword(std::string_view group, std::string_view key) const;
  void KeywordLine(std::string_view label, std::string_view group, std::string_view key) const {
    Line(label, Keyword(group, key));
  }

 private:
  const Settings& settings_;
  const EchoLine& line_;
};

// The image made 24 bits deep unless `keeps` accepts its depth: how a step hands its
// library call only the depths that call takes. Empty when the conversion fails.
template <typename Keeps>
ImageHandle In24BitsUnless(ImageHandle image, Keeps keeps) {
  if (!image || keeps(image.bpp())) return image;
  FIBITMAP* converted = FreeImage_ConvertTo24Bits(image.get());
  return Replaced(std::move(image), converted);
}

}  // namespace tolvane
