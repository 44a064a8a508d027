// The preview of one input file, rendered off the interface thread: every image of the
// icon as it is stored, and every image the run converts as the chain makes it with the
// plan's settings, with the name it would get. The chain is the run's own (a render
// into memory); nothing is written.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run/render_file.h"
#include "engine/core/run_control.h"

namespace tolvane {

// Pictures larger than 256 pixels a side are kept scaled down to that; the sizes are
// those of the images themselves.
struct PreviewImage {
  int number = 0;  // in the file, from 1
  std::string origin{};  // its group or frame in a program or animated cursor; else empty
  // As the icon stores it; `source` is null and `problem` says why when it does not read.
  QImage source{};
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  bool transparent = false;
  std::string problem{};
  // After the chain, when the run converts this image (`ICO Frame Loading` may pick
  // others); `result` is null when it does not.
  QImage result{};
  int32_t outputWidth = 0;
  int32_t outputHeight = 0;
  int32_t outputDepth = 0;
  // The name the run gives it. When the output folder exists it is named as the run
  // would name it there, alone: a file already there can number it ("-2"), keep its
  // name or be replaced, as `Existing Files` says.
  std::string outputPath{};
  std::string numberedFrom{};  // the mask's name, held by a file already there
  bool replacesFile = false;
  bool keepsFile = false;      // the file already there stays; the image is not written
};

struct FilePreview {
  std::string failure{};  // why the file is not converted; then there are no images
  std::vector<PreviewImage> images{};
};

// Renders the preview of `job` with `plan`. A file the run would not convert
// (unreadable, malformed, an image the chain cannot process, more than the memory the
// process may have) gives its failure and no images. When `control` is cancelled it
// gives up while the file is read, between the icon's images and before and during the
// file's conversion, and what it gives is incomplete.
FilePreview RenderPreview(const ConversionPlan& plan, const RenderJob& job,
                          const RunControl* control = nullptr);

// A copy of an image as 32-bit ARGB, top row first; null when it cannot be converted.
QImage ToQImage(const ImageHandle& image);

}  // namespace tolvane
