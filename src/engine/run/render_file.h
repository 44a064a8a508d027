// Rendering one input file: its chosen images decoded, run through the chain of image
// steps and written into hidden temporary files next to where the outputs go. Touches
// nothing that another file's render or the committer uses, so files render on as many
// threads as the run has.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/run/conversion_plan.h"
#include "engine/core/image_handle.h"
#include "engine/input/input_list.h"
#include "engine/core/name_counters.h"
#include "engine/run/output_folder.h"
#include "engine/run/run_budget.h"
#include "engine/writers/temp_file.h"

namespace tolvane {

// The most pixels one file's chosen images may hold together: beyond it the file is
// refused before any of them is decoded.
inline constexpr int64_t kMaxDecodedPixelsPerFile = int64_t{64} << 20;

// What reading a file or one of its groups or frames of `bytes` holds at once: its
// bytes, the checked copy and a margin for the libraries.
int64_t ReadingMemory(int64_t bytes);

struct RenderJob {
  size_t index = 0;  // place in the input order, from 0
  InputEntry entry{};
  // The counters as they will stand at the file's turn if every file before it converts.
  NameCounters counters{};
  // Converted files that assumption counts between the run's start and this file.
  int64_t convertedBefore = 0;
  // The run's output folder, held open; a render without one opens it itself.
  const OutputFolder* outputFolder = nullptr;
  // The run's memory and descriptors, which admit the file; none for a render on its own.
  FlightBudget* budget = nullptr;
  // Under `Existing Files` "keep", a file whose every output is there already is kept
  // without decoding any image (RenderedFile::keptWhole). False for a render the
  // committer asks for again because that no longer held at the file's turn.
  bool keepWhenAllExist = true;
  // The run's stop request, looked at while the file is read and between its images;
  // none for a render that cannot be stopped.
  const RunControl* control = nullptr;
};

struct RenderedImage {
  int number = 0;  // in the file, from 0
  TempFile file;   // the written image; owns nothing for a render that writes nothing
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  // Its output under the job's counters: the path from the mask and the path it is
  // written to (with its image-number tag). Whether something is there already is for
  // the committer to find out, when it gives the image its name.
  std::string outputPath{};
  std::string wanted{};
  ImageHandle image{};  // the image after the chain, when rendered into memory
  std::string origin{};  // its group or frame in a program or animated cursor; else empty
};

struct RenderedFile {
  RenderJob job{};
  std::string fileFormat{};  // the input's real format, when the plan identifies inputs
  // How the file was read when not as an icon or cursor: "one-image icon" for PNG data
  // under an icon's name, "program, ..." or "animated cursor, ..." (see InputImages).
  std::string readAs{};
  bool tagged = false;     // every image of a multi-image file is written: names get tags
  // Every output of the file was there when it was looked at, and `Existing Files`
  // "keep" leaves them: no image was decoded or written, `images` hold only their names.
  bool keptWhole = false;
  std::vector<RenderedImage> images{};
  std::string failure{};     // why the file cannot be converted; empty when every image was written
  int failureError = 0;      // the system's error number behind the failure, when it has one
  // A stop request interrupted the render: the file is given up, neither converted nor
  // failed.
  bool stopped = false;
  // What the image libraries said while the file was rendered, for the debug output.
  std::vector<std::string> libraryMessages{};
  // The watermark text named the counters: the render holds only when they still stand
  // as the job assumed.
  bool usedCounters = false;
  // What the file holds of the run's budget until it is committed.
  FlightBudget::Grant grant{};
};

// What the choice of images weighs: an image's pixels (0 for one that failed its
// checks) and bits per pixel.
struct ImageRank {
  int64_t pixels = 0;
  int32_t depth = 0;
};

// The image numbers (0-based) chosen among an icon's `images`; `pick` is the one a
// random choice takes. The largest image has the most pixels and the smallest the
// fewest, a tie going to the deeper one and then to the first; images that failed
// their checks are taken only when every image did.
std::vector<int> ChooseImages(FrameLoading frameLoading, std::span<const ImageRank> images,
                              int pick);

// Renders `job`. Every chosen image must render and be written for the file to count;
// at the first that fails the file's failure says which image and why, and what was
// written of the file is removed. Running out of memory fails the file the same way,
// with the reason "not enough memory", and so do more chosen images than the plan's
// `maxImages`, before any is decoded. With a budget the render first waits for the
// file's share of it (see FlightBudget): what reading the file takes, then what its
// largest group or frame takes rebuilt, then what decoding its largest chosen image
// takes; images beyond the descriptors it gets wait for their names in memory. A stop
// request is honoured while the file is read and between its images: the render is
// given up (`stopped`) and what it wrote removed.
//
// Under `Existing Files` "keep" (in a run or a dry run, not in memory), a file whose
// output names do not depend on the chain and are all taken already in the output
// folder is not rendered at all: its images are only named (keptWhole).
//
// A dry-run plan writes nothing and decodes no more than a real run would: an image
// whose output name does not depend on the chain's result is only checked by the icon
// reader (its size, the pixel limit, a malformed entry), and one whose name does (a
// mask with %width%, %height% or %bpp%) is decoded and run through the chain in memory.
// So a file whose pixels fail to decode past those checks, or that a step cannot
// process, shows as converted in a dry run unless its names needed the render.
RenderedFile RenderFile(const ConversionPlan& plan, const RenderJob& job);

// Called with each image of a render into memory as soon as it is made, before the
// next is begun; it may take the image out (RenderedImage::image).
using ImageTaker = std::function<void(RenderedImage& image)>;

// Renders `job` like a run, and keeps each chosen image after the chain in memory
// (RenderedImage::image) instead of writing it, unless `takeImage` takes it. Writes
// nothing, creates no folder.
RenderedFile RenderFileInMemory(const ConversionPlan& plan, const RenderJob& job,
                                const ImageTaker& takeImage = {});

}  // namespace tolvane
