#include "engine/run/render_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>

#include "engine/core/format_catalogue.h"
#include "engine/input/identify_file.h"
#include "engine/input/input_images.h"
#include "engine/core/library_messages.h"
#include "engine/run/output_naming.h"
#include "engine/writers/save_image.h"
#include "platform/allocator_tuning.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "text/string_util.h"

namespace tolvane {
namespace {

std::string SizeText(unsigned width, unsigned height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Where a render's images go.
enum class RenderTarget : uint8_t {
  Files,   // temporary files next to the outputs, for the committer to move into place
  Memory,  // kept as images after the chain
  Names,   // nowhere: only what naming and the checks need (a dry run)
};

// Image `number` of the file named under the job's counters, on the render's thread, so
// that the committer need not; it names the image again only when the job's counters
// turn out not to hold. The reason when the name leaves the output folder.
Checked<RenderedImage> Named(const FileContext& file, bool tagged, int number) {
  ImageNames names = NameImage(file, tagged, number);
  if (!names.problem.empty()) return Refusal{std::move(names.problem)};
  return RenderedImage{.number = number,
                       .file = {},
                       .width = file.image.outputWidth,
                       .height = file.image.outputHeight,
                       .depth = file.image.outputDepth,
                       .outputPath = std::move(names.outputPath),
                       .wanted = std::move(names.wanted)};
}

// Runs one decoded image through the chain and writes it into a temporary file in
// `folder`; the reason when a step or the save fails.
class ImageRender {
 public:
  // `outputFolder` is used only for a render into files, of which the first
  // `descriptors` wait in temporary files and the others in memory; the memory they hold
  // is added to `grant`, when the render has one, as they are written.
  ImageRender(const ConversionPlan& plan, const RenderJob& job, const OutputFolder* outputFolder,
              bool tagged, RenderTarget target, int64_t descriptors, FlightBudget::Grant* grant)
      : plan_(plan),
        job_(job),
        outputFolder_(outputFolder),
        tagged_(tagged),
        target_(target),
        descriptors_(descriptors),
        grant_(grant),
        grantedMemory_(grant ? grant->memory() : 0) {}

  Checked<RenderedImage> Render(ImageHandle image, int number) {
    FileContext file = ContextOf(plan_, job_.counters, job_.entry);
    const auto sourceDepth = static_cast<int32_t>(image.bpp());
    // The watermark text may name the output size and depth, so they are known before
    // the steps that do not change the size.
    const auto settle = [&](const ImageHandle& resized, StepContext& context) -> Outcome {
      const OutputFormat& format = context.format;
      if (format.maxSide != 0 && (resized.width() > format.maxSide || resized.height() > format.maxSide))
        return Refusal{SizeText(resized.width(), resized.height()) + " pixels is larger than " +
                       plan_.output.outputExtension + " can store (" +
                       std::to_string(format.maxSide) + " a side)"};
      context.outputWidth = static_cast<int32_t>(resized.width());
      context.outputHeight = static_cast<int32_t>(resized.height());
      context.outputDepth = OutputDepthOf(plan_.output, sourceDepth);
      return Done{};
    };
    Checked<ImageHandle> result = RunChain(std::move(image), plan_.steps, file.image, settle);
    if (!result) return result.refusal();
    image = *std::move(result);

    Checked<RenderedImage> rendered = Named(file, tagged_, number);
    if (!rendered) return rendered;
    if (target_ == RenderTarget::Memory) rendered->image = std::move(image);
    if (target_ != RenderTarget::Files) return rendered;
    // The temporary file goes beside the output, in the folders that the kept
    // subfolders and the mask make below the output folder.
    // The output folder itself is held open for the run; a subfolder is opened here.
    const OutputFolder::Place place = outputFolder_->PlaceOf(rendered->wanted);
    int folder = outputFolder_->descriptor();
    if (!place.folder.empty()) {
      if (!folderName_ || *folderName_ != place.folder) {
        folder_ = outputFolder_->OpenFolder(place.folder, true);
        folderName_ = place.folder;
      }
      if (!folder_.fd) return Refusal{folder_.reason};
      folder = folder_.fd.get();
    }
    Checked<TempFile> temp = TempFile::InMemory(job_.entry.path);
    if (descriptors_ > 0) {
      --descriptors_;
      temp = TempFile::Create(folder, outputFolder_->path() + place.folder, job_.entry.path);
    }
    if (!temp) return temp.refusal();
    const Encoding encoding{plan_.output.format, plan_.output.saveFlags, plan_.exactPalette};
    if (Outcome saved = SaveImage(image, encoding, *temp); !saved) return saved.refusal();
    // Images waiting in memory hold it until the commit: the file's share grows by them
    // before the next image is begun.
    heldBytes_ += static_cast<int64_t>(temp->HeldBytes());
    if (grant_ && temp->Held() &&
        !job_.budget->Grow(*grant_, job_.index, grantedMemory_ + heldBytes_, grant_->descriptors()))
      return Refusal{std::string(kStopped)};
    rendered->file = *std::move(temp);
    return rendered;
  }

 private:
  const ConversionPlan& plan_;
  const RenderJob& job_;
  const OutputFolder* outputFolder_;
  const bool tagged_;
  const RenderTarget target_;
  int64_t descriptors_;
  FlightBudget::Grant* grant_;
  const int64_t grantedMemory_;  // the file's share before images waited in memory
  int64_t heldBytes_ = 0;        // the bytes of those waiting in memory
  // The folder the last image went into; a file's images mostly share one.
  std::optional<std::string> folderName_;
  OpenedFolder folder_;
};

// What holds a file's images, in a reason.
std::string HolderName(InputContainer container) {
  switch (container) {
    case InputContainer::Program: return "the program";
    case InputContainer::AnimatedCursor: return "the animated cursor";
    case InputContainer::Icon: break;
  }
  return "the icon";
}

// Whether what the image libraries said while a step failed shows that memory ran out.
bool MentionsMemory(const LibraryMessageCapture& capture) {
  return std::ranges::any_of(capture.messages(), [](const std::string& message) {
    return AsciiLower(message).find("memory") != std::string::npos;
  });
}

// The most memory rendering one image of `width` x `height` holds at once: a few copies
// of it as decoded at `storedDepth`, or as big as rotation and resizing make it, while
// the steps and the writer make each from the one before.
int64_t ImageMemory(const StepOptions& steps, uint32_t width, uint32_t height, int32_t storedDepth) {
  constexpr int64_t kCopies = 5;
  int64_t outWidth = width;
  int64_t outHeight = height;
  const RotationStep::Options& rotation = OptionsOf<RotationStep>(steps);
  if (rotation.enabled && rotation.type == RotationType::Simple) {
    // The canvas grows to hold the turned picture.
    outWidth = outHeight = static_cast<int64_t>(std::ceil(std::hypot(outWidth, outHeight)));
  }
  const std::optional<PixelSize> resized =
      ResizedSize(OptionsOf<ResizeStep>(steps), static_cast<int32_t>(outWidth),
                  static_cast<int32_t>(outHeight));
  if (resized) outWidth = resized->width, outHeight = resized->height;
  const int64_t decoded = int64_t{width} * height * std::max<int64_t>(4, (storedDepth + 7) / 8);
  return kCopies * std::max(decoded, outWidth * outHeight * 4);
}

// Admits the file to the run's budget. Nothing happens without a budget.
bool Admit(RenderedFile& out, int64_t memory, int64_t descriptors) {
  if (!out.job.budget) return true;
  out.grant = out.job.budget->Admit(out.job.index, memory, descriptors);
  if (!out.grant.cancelled()) return true;
  out.failure = kStopped;
  out.stopped = true;
  return false;
}

// Whether the run was asked to stop; the file is then given up.
bool Stopped(RenderedFile& out) {
  if (!out.job.control || out.job.control->Running()) return false;
  out.failure = kStopped;
  out.stopped = true;
  return true;
}

// Whether something is at `path`, below the run's output folder (a link counts, as
// it does for the committer, which never replaces one).
bool Taken(const OutputFolder& outputFolder, const std::string& path) {
  const OutputFolder::Place place = outputFolder.PlaceOf(path);
  OpenedFolder opened;
  int folder = outputFolder.descriptor();
  if (!place.folder.empty()) {
    opened = outputFolder.OpenFolder(place.folder, false);
    if (!opened.fd) return false;
    folder = opened.fd.get();
  }
  struct stat info {};
  return fstatat(folder, place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Under `Existing Files` "keep": names the `chosen` images of the file in `out` and
// marks the file kept whole, without decoding anything, when every name is taken in the
// output folder. False, with `out` unchanged, when the plan does not keep, a name
// depends on the chain, or an output is not there yet. The committer checks the names
// again at the file's turn.
bool KeptWhole(const ConversionPlan& plan, const FileContext& unrendered, const InputImages& icon,
               const std::vector<int>& chosen, RenderedFile& out) {
  if (plan.existingFiles != ExistingFiles::Keep || !out.job.keepWhenAllExist || chosen.empty() ||
      NameDependsOnImage(unrendered))
    return false;
  std::optional<OutputFolder> ownFolder;
  const OutputFolder* outputFolder = out.job.outputFolder;
  if (!outputFolder) {
    Checked<OutputFolder> opened = OutputFolder::Open(plan.output.outputFolder);
    if (!opened) return false;
    ownFolder = *std::move(opened);
    outputFolder = &*ownFolder;
  }
  std::vector<RenderedImage> named;
  for (int number : chosen) {
    Checked<RenderedImage> image = Named(unrendered, out.tagged, number);
    if (!image || !Taken(*outputFolder, image->wanted)) return false;
    image->origin = icon.Origin(number);
    named.push_back(*std::move(image));
  }
  out.images = std::move(named);
  out.keptWhole = true;
  return true;
}

void Render(const ConversionPlan& plan, RenderedFile& out, RenderTarget target,
            const LibraryMessageCapture& capture, const ImageTaker& takeImage) {
  const InputEntry& entry = out.job.entry;
  if (plan.identifyInputs) out.fileFormat = IdentifyFile(entry.path);
  if (!plan.output.format) {
    out.failure = "no output format";
    return;
  }
  // An icon is read whole; a program or an animated cursor one group or frame at a
  // time, none larger than an icon may be. What reading the file takes is first
  // counted by its size, then, once a program's or an animated cursor's directories are
  // known, by its largest group or frame rebuilt. When more than the file holds cannot
  // be had at once, it lets go of everything while it waits for it, and is read again.
  const int64_t fileBytes = std::clamp<long long>(RegularFileSize(entry.path), 0,
                                                  static_cast<long long>(IconFile::kMaxFileBytes));
  int64_t reading = ReadingMemory(fileBytes);
  if (!Admit(out, reading, 0)) return;
  FlightBudget* budget = out.job.budget;
  std::optional<int64_t> wanted;  // the memory the file waits for before it is read again
  ReadingControl control{.control = out.job.control};
  control.holdPart = [&](uint64_t partBytes) {
    // The directories and indexes held meanwhile take no more than the file's size.
    const int64_t needed = fileBytes + ReadingMemory(static_cast<int64_t>(partBytes));
    if (needed <= reading) return true;
    if (budget && !budget->TryChange(out.grant, out.job.index, needed, 0)) {
      wanted = needed;
      return false;
    }
    reading = needed;
    return true;
  };
  // Reads the file's images into `icon`; false with the file's failure when it cannot
  // be read.
  const auto openIcon = [&](std::optional<InputImages>& icon) {
    Checked<InputImages> opened = InputImages::Open(entry.path, control);
    if (!opened && wanted && !Stopped(out)) {
      out.grant.Release();
      if (!Admit(out, *wanted, 0)) return false;
      reading = *std::exchange(wanted, std::nullopt);
      opened = InputImages::Open(entry.path, control);
    }
    if (!opened) {
      if (!Stopped(out)) out.failure = opened.reason();
      return false;
    }
    icon = *std::move(opened);
    return true;
  };
  std::optional<InputImages> icon;
  if (!openIcon(icon)) return;
  out.readAs = icon->ReadAs();
  const int count = icon->ImageCount();
  std::vector<ImageRank> ranks;
  for (int number = 0; number < count; ++number)
    ranks.push_back({icon->PixelCount(number), icon->StoredDepth(number)});
  const std::vector<int> chosen =
      !plan.imageNumbers.empty()
          ? plan.imageNumbers
          : ChooseImages(plan.frameLoading, ranks,
                         PickBelow(out.job.counters.randomSeed, out.job.index, count));
  if (const auto missing = std::ranges::find_if(chosen, [count](int n) { return n >= count; });
      missing != chosen.end()) {
    out.failure = "image " + std::to_string(*missing + 1) + " was asked for; " +
                  HolderName(icon->container()) + " holds " + std::to_string(count);
    return;
  }
  if (chosen.size() > static_cast<size_t>(plan.maxImages)) {
    out.failure = "it would write " + std::to_string(chosen.size()) + " images, more than the " +
                  std::to_string(plan.maxImages) + " one file may write";
    return;
  }
  out.tagged = chosen.size() > 1;
  // The names do not depend on the chain when it is not run.
  const FileContext unrendered = ContextOf(plan, out.job.counters, entry);
  if (target != RenderTarget::Memory && KeptWhole(plan, unrendered, *icon, chosen, out)) return;
  int64_t pixels = 0;
  for (int number : chosen) pixels += icon->PixelCount(number);
  if (pixels > kMaxDecodedPixelsPerFile) {
    out.failure = "its images hold " + std::to_string(pixels) + " pixels, more than the " +
                  std::to_string(kMaxDecodedPixelsPerFile) + " one file may decode";
    return;
  }
  // Only written pixels carry the watermark that names the counters.
  out.usedCounters = plan.watermarkUsesCounters && target == RenderTarget::Files;
  // A dry run renders an image only when its name depends on the result.
  const bool onlyChecks = target == RenderTarget::Names && !NameDependsOnImage(unrendered);

  // The file's share of the run: memory for its largest image, and a descriptor for each
  // image that waits for its name in a temporary file. When it cannot be had at once,
  // the file lets go of everything while it waits for it, and is read again.
  std::vector<int64_t> imageMemory;
  for (int number : chosen) {
    const auto [width, height] = icon->Size(number);
    imageMemory.push_back(onlyChecks ? 0 : ImageMemory(plan.steps, width, height, icon->StoredDepth(number)));
  }
  const int64_t memory = reading + std::ranges::max(imageMemory);
  const auto descriptors = static_cast<int64_t>(target == RenderTarget::Files ? chosen.size() : 0);
  if (budget && !budget->TryChange(out.grant, out.job.index, memory, descriptors)) {
    icon.reset();
    out.grant.Release();
    if (!Admit(out, memory, descriptors)) return;
    if (!openIcon(icon)) return;
    if (icon->ImageCount() != count) {
      out.failure = "it changed while it was converted";
      return;
    }
  }

  // A run holds its output folder open; a render on its own opens it when it writes.
  std::optional<OutputFolder> ownFolder;
  if (!out.job.outputFolder && target == RenderTarget::Files) {
    Checked<OutputFolder> opened = OutputFolder::Open(plan.output.outputFolder);
    if (!opened) {
      out.failure = opened.reason();
      return;
    }
    ownFolder = *std::move(opened);
  }
  const OutputFolder* outputFolder = ownFolder ? &*ownFolder : out.job.outputFolder;
  ImageRender render(plan, out.job, outputFolder, out.tagged, target,
                     budget ? out.grant.descriptors() : descriptors, budget ? &out.grant : nullptr);
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (Stopped(out)) break;
    const int number = chosen[i];
    std::string why;
    int whyError = 0;
    std::optional<RenderedImage> image;
    // Keeps what a step gave, or why it failed.
    const auto take = [&](Checked<RenderedImage> result) {
      if (result) image = *std::move(result);
      else why = result.reason(), whyError = result.systemError();
    };
    if (onlyChecks) {
      why = icon->Problem(number);
      if (why.empty()) take(Named(unrendered, out.tagged, number));
    } else if (!CanAllocate(static_cast<size_t>(imageMemory[i]))) {
      // The image libraries do not all survive an allocation that fails halfway: an
      // image whose copies cannot be had is not begun.
      why = "not enough memory";
    } else if (Checked<ImageHandle> decoded = icon->DecodeImage(number)) {
      take(render.Render(*std::move(decoded), number));
    } else {
      why = decoded.reason();
    }
    // A library that ran out of memory says so, or fails with no more than an empty
    // result: then the memory the image needs is looked for again.
    if (!image && !onlyChecks &&
        (MentionsMemory(capture) || !CanAllocate(static_cast<size_t>(imageMemory[i])))) {
      why = "not enough memory";
      whyError = 0;
    }
    const std::string origin = icon->Origin(number);
    if (!image && Stopped(out)) break;
    if (!image) {
      out.failure = count > 1 ? "image " + std::to_string(number + 1) + " of " +
                                    std::to_string(count) +
                                    (origin.empty() ? "" : " (" + origin + ")") + ": " + why
                              : why;
      out.failureError = whyError;
      break;
    }
    image->origin = origin;
    if (takeImage) takeImage(*image);
    out.images.push_back(std::move(*image));
  }
  if (!out.failure.empty()) out.images.clear();  // removes what was written of the file
}

}  // namespace

int64_t ReadingMemory(int64_t bytes) { return 3 * bytes + (int64_t{1} << 20); }

std::vector<int> ChooseImages(FrameLoading frameLoading, std::span<const ImageRank> images,
                              int pick) {
  const int count = static_cast<int>(images.size());
  if (count <= 0) return {};
  // Whether image `a` goes before image `b` in the order of the choice.
  const auto before = [&](int a, int b, bool largest) {
    const ImageRank& x = images[static_cast<size_t>(a)];
    const ImageRank& y = images[static_cast<size_t>(b)];
    if ((x.pixels > 0) != (y.pixels > 0)) return x.pixels > 0;
    if (x.pixels != y.pixels) return largest ? x.pixels > y.pixels : x.pixels < y.pixels;
    return x.depth > y.depth;
  };
  const auto best = [&](bool largest) {
    int chosen = 0;
    for (int i = 1; i < count; ++i)
      if (before(i, chosen, largest)) chosen = i;
    return std::vector<int>{chosen};
  };
  switch (frameLoading) {
    case FrameLoading::First: return {0};
    case FrameLoading::Middle: return {(count + 1) / 2 - 1};
    case FrameLoading::Last: return {count - 1};
    case FrameLoading::Random: return {pick};
    case FrameLoading::Largest: return best(true);
    case FrameLoading::Smallest: return best(false);
    case FrameLoading::All: break;
  }
  std::vector<int> all(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) all[static_cast<size_t>(i)] = i;
  return all;
}

namespace {

RenderedFile RenderTo(const ConversionPlan& plan, const RenderJob& job, RenderTarget target,
                      const ImageTaker& takeImage = {}) {
  RenderedFile out;
  const LibraryMessageCapture capture;
  try {
    out.job = job;
    Render(plan, out, target, capture, takeImage);
  } catch (const std::bad_alloc&) {
    out.images.clear();
    out.failure = "not enough memory";
  }
  // What the file holds from now to its commit: a descriptor for each image waiting in
  // a temporary file, and the bytes of those waiting in memory; a failed file nothing.
  if (!out.failure.empty()) out.grant.Release();
  int64_t held = 0;
  for (const RenderedImage& image : out.images) held += static_cast<int64_t>(image.file.HeldBytes());
  out.grant.KeepMemory(held);
  try {
    out.libraryMessages = capture.messages();
  } catch (const std::bad_alloc&) {
  }
  return out;
}

}  // namespace

RenderedFile RenderFile(const ConversionPlan& plan, const RenderJob& job) {
  return RenderTo(plan, job, plan.dryRun ? RenderTarget::Names : RenderTarget::Files);
}

RenderedFile RenderFileInMemory(const ConversionPlan& plan, const RenderJob& job,
                                const ImageTaker& takeImage) {
  return RenderTo(plan, job, RenderTarget::Memory, takeImage);
}

}  // namespace tolvane
