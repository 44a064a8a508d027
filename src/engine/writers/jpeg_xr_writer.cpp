/*
 * Turns a FreeImage bitmap into a JpegXrRaster that jxrlib can take, then encodes it and writes
 * the bytes to the file. RasterOf chooses the layout. Palette images become black and white, grey
 * levels, or a 24- or 32-bit copy that goes through RasterOf again. Other images are matched by
 * type and depth in DirectFormat and copied row by row, flipped so the top row comes first.
 * WriteJpegXr catches allocation failures from any of this and passes refusals on as they are.
 */
#include "engine/writers/jpeg_xr_writer.h"

#include <cstring>
#include <new>
#include <optional>

#include "engine/writers/encoded_bytes.h"
#include "engine/writers/jpeg_xr_codec.h"

namespace tolvane {
namespace {

static_assert(FI_RGBA_RED == 2 && FI_RGBA_BLUE == 0,
              "the 24- and 32-bit layouts below assume FreeImage's BGR(A) byte order");

JpegXrRaster EmptyRaster(FIBITMAP* bitmap, JpegXrPixelFormat format) {
  JpegXrRaster raster;
  raster.format = format;
  raster.width = FreeImage_GetWidth(bitmap);
  raster.height = FreeImage_GetHeight(bitmap);
  raster.stride = StrideFor(format, raster.width);
  // The rows are zeroed, so the padding past each row's pixels is zero.
  raster.rows.assign(raster.stride * raster.height, 0);
  const auto dotsPerInch = [](unsigned dotsPerMetre) {
    // Converts from dots per metre: 2835 gives 2835 * 0.0254 = 72.009 dpi. A bitmap with no
    // resolution gets 72.
    return dotsPerMetre == 0 ? 72.0f : static_cast<float>(dotsPerMetre * 0.0254);
  };
  raster.dotsPerInchX = dotsPerInch(FreeImage_GetDotsPerMeterX(bitmap));
  raster.dotsPerInchY = dotsPerInch(FreeImage_GetDotsPerMeterY(bitmap));
  return raster;
}

// The bitmap's rows as they are, top row first (FreeImage keeps them bottom-up).
JpegXrRaster CopiedRows(FIBITMAP* bitmap, JpegXrPixelFormat format) {
  JpegXrRaster raster = EmptyRaster(bitmap, format);
  // This is the row's pixel bytes without FreeImage's padding. For each format chosen here, it
  // fits inside the raster's stride.
  const unsigned lineBytes = FreeImage_GetLine(bitmap);
  for (unsigned y = 0; y < raster.height; ++y)
    std::memcpy(raster.rows.data() + y * raster.stride,
                FreeImage_GetScanLine(bitmap, static_cast<int>(raster.height - 1 - y)), lineBytes);
  return raster;
}

bool IsGrey(const RGBQUAD& entry) {
  return entry.rgbRed == entry.rgbGreen && entry.rgbRed == entry.rgbBlue;
}

bool IsGreyPalette(FIBITMAP* bitmap) {
  const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  for (unsigned i = 0; i < FreeImage_GetColorsUsed(bitmap); ++i)
    if (!IsGrey(palette[i])) return false;
  return true;
}

bool HasTransparentEntries(FIBITMAP* bitmap) {
  // A table whose entries are all 255 counts as no transparency, so such images still take the
  // black-and-white, grey or 24-bit paths.
  if (!FreeImage_IsTransparent(bitmap)) return false;
  const BYTE* table = FreeImage_GetTransparencyTable(bitmap);
  for (unsigned i = 0; table && i < FreeImage_GetTransparencyCount(bitmap); ++i)
    if (table[i] != 255) return true;
  return false;
}

// A 1-bit image whose two entries are black and white, in either order, as black and
// white; its bits are inverted when white comes first.
std::optional<JpegXrRaster> BlackAndWhite(FIBITMAP* bitmap) {
  const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  const auto is = [](const RGBQUAD& entry, BYTE level) {
    return IsGrey(entry) && entry.rgbRed == level;
  };
  const bool blackFirst = is(palette[0], 0) && is(palette[1], 255);
  const bool whiteFirst = is(palette[0], 255) && is(palette[1], 0);
  if (!blackFirst && !whiteFirst) return std::nullopt;
  JpegXrRaster raster = CopiedRows(bitmap, JpegXrPixelFormat::BlackWhite);
  // In this format 0 is black, so a palette with white at index 0 needs every bit flipped, padding
  // included.
  if (whiteFirst)
    for (uint8_t& byte : raster.rows) byte = static_cast<uint8_t>(~byte);
  return raster;
}

// Palette indices replaced by their grey levels.
JpegXrRaster GreyLevels(FIBITMAP* bitmap) {
  JpegXrRaster raster = EmptyRaster(bitmap, JpegXrPixelFormat::Gray8);
  const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  for (unsigned y = 0; y < raster.height; ++y) {
    uint8_t* out = raster.rows.data() + y * raster.stride;
    for (unsigned x = 0; x < raster.width; ++x) {
      BYTE index = 0;
      FreeImage_GetPixelIndex(bitmap, x, raster.height - 1 - y, &index);
      // The palette is all grey, so its red component is the grey level.
      out[x] = palette[index].rgbRed;
    }
  }
  return raster;
}

// Images whose rows jxrlib takes as FreeImage holds them.
std::optional<JpegXrPixelFormat> DirectFormat(FIBITMAP* bitmap) {
  struct Direct { FREE_IMAGE_TYPE type; unsigned bpp; JpegXrPixelFormat format; };
  static constexpr Direct kFormats[] = {
      {FIT_BITMAP, 24, JpegXrPixelFormat::Bgr24},
      {FIT_BITMAP, 32, JpegXrPixelFormat::Bgra32},
      {FIT_RGB16, 48, JpegXrPixelFormat::Rgb48},
      {FIT_RGBA16, 64, JpegXrPixelFormat::Rgba64},
      {FIT_RGBF, 96, JpegXrPixelFormat::RgbFloat96},
      {FIT_RGBAF, 128, JpegXrPixelFormat::RgbaFloat128},
      {FIT_UINT16, 16, JpegXrPixelFormat::Gray16},
      {FIT_FLOAT, 32, JpegXrPixelFormat::GrayFloat32},
  };
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  for (const Direct& direct : kFormats)
    if (direct.type == type && direct.bpp == bpp) return direct.format;
  // A 16-bit bitmap is 5-6-5 only when its green mask says so; any other mask is written as 5-5-5.
  if (type == FIT_BITMAP && bpp == 16)
    return FreeImage_GetGreenMask(bitmap) == FI16_565_GREEN_MASK ? JpegXrPixelFormat::Rgb565
                                                                 : JpegXrPixelFormat::Rgb555;
  return std::nullopt;
}

Checked<JpegXrRaster> RasterOf(FIBITMAP* bitmap) {
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  if (FreeImage_GetImageType(bitmap) == FIT_BITMAP && bpp <= 8) {
    const bool transparent = HasTransparentEntries(bitmap);
    // Black and white and grey levels are used only without transparent entries, since neither
    // format keeps alpha.
    if (!transparent && bpp == 1)
      if (std::optional<JpegXrRaster> raster = BlackAndWhite(bitmap)) return *std::move(raster);
    if (!transparent && IsGreyPalette(bitmap)) return GreyLevels(bitmap);
    const ImageHandle colour(transparent ? FreeImage_ConvertTo32Bits(bitmap)
                                         : FreeImage_ConvertTo24Bits(bitmap));
    if (!colour) return Refusal{"cannot expand the palette: out of memory"};
    // The converted copy is 24 or 32 bits and so meets DirectFormat, making the recursion one
    // level deep. CopiedRows copies its bytes, so the raster outlives colour.
    return RasterOf(colour.get());
  }
  if (const std::optional<JpegXrPixelFormat> format = DirectFormat(bitmap))
    return CopiedRows(bitmap, *format);
  return Refusal{"JPEG XR cannot hold images of " + std::to_string(bpp) + " bits per pixel of type " +
                 std::to_string(static_cast<int>(FreeImage_GetImageType(bitmap)))};
}

}  // namespace

Outcome WriteJpegXr(const ImageHandle& image, int saveFlags, std::FILE* out) {
  if (!image || image.width() == 0 || image.height() == 0) return Refusal{"no image to write"};
  // file needs a value before the try, where it is filled.
  Checked<std::vector<uint8_t>> file = Refusal{};
  try {
    const Checked<JpegXrRaster> raster = RasterOf(image.get());
    if (!raster) return raster.refusal();
    file = EncodeJpegXr(*raster, JpegXrQualityFromFlags(saveFlags));
  } catch (const std::bad_alloc&) {
    return Refusal{"out of memory"};
  }
  if (!file) return file.refusal();
  return WriteEncodedBytes(out, *file);
}

}  // namespace tolvane
