// The first check of a run's settings that failed, as both faces word it.
#pragma once

#include <cstdint>

namespace tolvane {

enum class PlanProblem : uint8_t {
  None,
  ConversionType,       // no output format of that extension
  BitDepth,             // the format's depth setting is not one of its depths
  Quality,              // jpg or webp quality outside its range
  Width,                // a resize without a width
  Height,               // a resize without a height
  Brightness,           // outside its range
  Contrast,             // outside its range
  Gamma,                // outside its range
  EmptyWatermarkImage,  // a picture watermark without a file
  WatermarkImage,       // the picture does not load
  WatermarkFont,        // the text watermark's font does not load
  FilenameMask,         // the mask names no file inside the output folder
  Jobs,                 // a negative number of jobs
  ImageNumbers,         // `Image Numbers` is not a list of numbers from 1
  MaxImages,            // `Max Images` outside its range
};

}  // namespace tolvane
