#include "ui/preview_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/input/input_images.h"
#include "engine/run/commit_file.h"
#include "engine/run/run_budget.h"
#include "platform/allocator_tuning.h"
#include "platform/file_io.h"
#include "platform/process_limits.h"

namespace tolvane {
namespace {

// Pictures are kept no larger than the window shows them, so that an icon of many
// large images costs little memory.
constexpr int kLargestKeptSide = 256;

QImage Kept(QImage picture) {
  if (picture.width() <= kLargestKeptSide && picture.height() <= kLargestKeptSide) return picture;
  return picture.scaled(kLargestKeptSide, kLargestKeptSide, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

// What showing a decoded image of `pixels` holds at once: the image, its 32-bit copy
// and the picture made of it.
constexpr int64_t kShownCopies = 3;
constexpr int64_t kBytesPerPixel = 4;

// The images of the icon as it stores them; nullopt with the reason when it does not
// open.
std::optional<std::vector<PreviewImage>> SourceImages(const std::string& path,
                                                      const RunControl* control,
                                                      std::string& reason) {
  const Checked<InputImages> icon = InputImages::Open(path, {.control = control});
  if (!icon) {
    reason = icon.reason();
    return std::nullopt;
  }
  std::vector<PreviewImage> images(static_cast<size_t>(icon->ImageCount()));
  for (int index = 0; index < icon->ImageCount(); ++index) {
    if (control && !control->Running()) break;
    PreviewImage& image = images[static_cast<size_t>(index)];
    image.number = index + 1;
    image.origin = icon->Origin(index);
    if (!CanAllocate(static_cast<size_t>(kShownCopies * kBytesPerPixel * icon->PixelCount(index)))) {
      image.problem = "not enough memory";
      continue;
    }
    const Checked<ImageHandle> checked = icon->DecodeImage(index);
    if (!checked) {
      image.problem = checked.reason();
      continue;
    }
    const ImageHandle& decoded = *checked;
    image.source = Kept(ToQImage(decoded));
    image.width = static_cast<int32_t>(decoded.width());
    image.height = static_cast<int32_t>(decoded.height());
    image.depth = icon->StoredDepth(index);
    image.transparent = FreeImage_IsTransparent(decoded.get()) != 0;
  }
  return images;
}

// Floating-point pixels (the 96-bit outputs) with every sample clamped to 0..1.
QImage FloatImage(FIBITMAP* bitmap, bool withAlpha) {
  const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
  const int samples = withAlpha ? 4 : 3;
  const auto level = [](float sample) {
    return static_cast<int>(std::lround(std::clamp(sample, 0.0f, 1.0f) * 255.0f));
  };
  QImage out(width, height, QImage::Format_ARGB32);
  if (out.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const float*>(FreeImage_GetScanLine(bitmap, height - 1 - y));
    auto* pixels = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const float* pixel = row + static_cast<ptrdiff_t>(x) * samples;
      pixels[x] = qRgba(level(pixel[0]), level(pixel[1]), level(pixel[2]),
                        withAlpha ? level(pixel[3]) : 255);
    }
  }
  return out;
}

}  // namespace

QImage ToQImage(const ImageHandle& image) {
  if (!image) return {};
  FIBITMAP* bitmap = image.get();
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
  if (type == FIT_RGBF || type == FIT_RGBAF) return FloatImage(bitmap, type == FIT_RGBAF);
  ImageHandle standard;
  if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16) {
    standard = ImageHandle(FreeImage_ConvertToStandardType(bitmap, TRUE));
    bitmap = standard.get();
  }
  const ImageHandle rgba(bitmap ? FreeImage_ConvertTo32Bits(bitmap) : nullptr);
  if (!rgba) return {};
  const int width = static_cast<int>(rgba.width());
  const int height = static_cast<int>(rgba.height());
  QImage out(width, height, QImage::Format_ARGB32);
  if (out.isNull()) return {};
  // FreeImage keeps rows bottom-up, each pixel as blue, green, red, alpha: on a
  // little-endian machine the same bytes as QImage's ARGB32.
  for (int y = 0; y < height; ++y)
    std::memcpy(out.scanLine(y), FreeImage_GetScanLine(rgba.get(), height - 1 - y),
                static_cast<size_t>(width) * 4);
  return out;
}

FilePreview RenderPreview(const ConversionPlan& plan, const RenderJob& job,
                          const RunControl* control) {
  FilePreview preview;
  std::optional<std::vector<PreviewImage>> images =
      SourceImages(job.entry.path, control, preview.failure);
  if (!images || (control && !control->Running())) return preview;
  const auto shownImage = [&](int number) -> PreviewImage* {  // number from 0
    if (number < 0 || static_cast<size_t>(number) >= images->size()) return nullptr;
    return &(*images)[static_cast<size_t>(number)];
  };
  // The file is admitted as a run's file is, by what it takes, alone in a budget of the
  // limits the process runs under; each image is kept only as the picture shown.
  RunControl unstoppable;
  unstoppable.Begin();
  const RunControl& watched = control ? *control : unstoppable;
  FlightBudget budget(FitRunLimits(1, ReadProcessLimits()), watched);
  RenderJob admitted = job;
  admitted.budget = &budget;
  admitted.control = &watched;
  RenderedFile rendered = RenderFileInMemory(plan, admitted, [&](RenderedImage& image) {
    PreviewImage* shown = shownImage(image.number);
    if (!shown) return;
    shown->result = Kept(ToQImage(image.image));
    image.image.reset();
    shown->outputWidth = image.width;
    shown->outputHeight = image.height;
    shown->outputDepth = image.depth;
    shown->outputPath = image.wanted;
  });
  if (!rendered.failure.empty()) {
    preview.failure = rendered.failure;
    return preview;
  }
  if (IsDirectory(plan.output.outputFolder)) {
    const FileOutcome named = NameOnItsOwn(plan, std::move(rendered));
    if (!named.converted) {
      preview.failure = named.reason;
      return preview;
    }
    for (const NamedOutput& output : named.outputs) {
      PreviewImage* shown = shownImage(output.imageNumber - 1);
      if (!shown) continue;
      shown->outputPath = output.path;
      if (output.wantedExists) shown->numberedFrom = output.wanted;
      shown->replacesFile = output.replacesFile;
      shown->keepsFile = output.kept;
    }
  }
  preview.images = std::move(*images);
  return preview;
}

}  // namespace tolvane
