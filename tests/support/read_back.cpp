/*
 * Decodes files written by tests into 8-bit RGBA pictures through one of four libraries. ReaderOf
 * chooses the library from the format's save route, its extension, the size and the depth.
 * ReadBack hands the file to DevIL, jxrlib, OpenJPEG or FreeImage, and each path turns its
 * decoder's samples into a Picture filled row by row. FreeImage bitmaps go through PictureOf,
 * which reads float images itself and converts every other type to 32 bits first.
 */
#include "support/read_back.h"

#include <IL/il.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/devil_reader.h"
#include "support/jpeg2000_reader.h"
#include "support/jpeg_xr_reader.h"
#include "support/temp_dir.h"

namespace tolvane::testing {
namespace {

// DevIL's decoder of each format that FreeImage writes, where DevIL has one that reads
// FreeImage's files (its exr and pfm readers do not; its xpm reader crashes on them).
ILenum DevilTypeOf(std::string_view extension) {
  // Three PNM extensions share one DevIL decoder; an unlisted extension gives IL_TYPE_UNKNOWN,
  // which ReaderOf takes to mean DevIL cannot read it.
  static constexpr std::pair<std::string_view, ILenum> kTypes[] = {
      {"bmp", IL_BMP}, {"gif", IL_GIF}, {"hdr", IL_HDR}, {"ico", IL_ICO},
      {"jng", IL_JNG}, {"jpg", IL_JPG}, {"pbm", IL_PNM}, {"pgm", IL_PNM},
      {"ppm", IL_PNM}, {"png", IL_PNG}, {"tga", IL_TGA}, {"tiff", IL_TIF},
      {"wbmp", IL_WBMP}};
  for (const auto& [known, type] : kTypes)
    if (known == extension) return type;
  return IL_TYPE_UNKNOWN;
}

uint8_t FromFloat(float value) {
  // Maps 0..1 to 0..255 with rounding, clamping values outside that range: 0.5 gives 128, 1.2 and
  // above give 255, negatives give 0.
  return static_cast<uint8_t>(std::clamp(value * 255.0f + 0.5f, 0.0f, 255.0f));
}

template <typename T>
T Sample(const uint8_t* row, size_t index) {
  T value{};
  // memcpy frees the row from needing alignment for T; the sample is taken in host byte order.
  std::memcpy(&value, row + index * sizeof(T), sizeof(T));
  return value;
}

// Widens 5 bits to 8 by repeating the top bits underneath: 31 gives 255, 16 gives 132.
uint8_t FiveBits(unsigned value) { return static_cast<uint8_t>((value << 3) | (value >> 2)); }

Rgba JpegXrPixel(const JpegXrRaster& raster, unsigned x, unsigned y) {
  const uint8_t* row = raster.Row(y);
  switch (raster.format) {
    case JpegXrPixelFormat::BlackWhite: {
      // One bit per pixel, most significant bit first; a set bit is white.
      const uint8_t level = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      return {level, level, level, 255};
    }
    case JpegXrPixelFormat::Gray8: return {row[x], row[x], row[x], 255};
    case JpegXrPixelFormat::Gray16: {
      // 0x12FF keeps its high byte, 0x12.
      const auto level = static_cast<uint8_t>(Sample<uint16_t>(row, x) >> 8);
      return {level, level, level, 255};
    }
    case JpegXrPixelFormat::GrayFloat32: {
      const uint8_t level = FromFloat(Sample<float>(row, x));
      return {level, level, level, 255};
    }
    case JpegXrPixelFormat::Rgb555: {
      const uint16_t v = Sample<uint16_t>(row, x);
      // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; the top bit is ignored.
      return {FiveBits((v >> 10) & 0x1F), FiveBits((v >> 5) & 0x1F), FiveBits(v & 0x1F), 255};
    }
    case JpegXrPixelFormat::Rgb565: {
      const uint16_t v = Sample<uint16_t>(row, x);
      const unsigned green = (v >> 5) & 0x3F;
      // Green has 6 bits, widened by repeating its top 2: 63 gives 255.
      return {FiveBits(v >> 11), static_cast<uint8_t>((green << 2) | (green >> 4)),
              FiveBits(v & 0x1F), 255};
    }
    // Blue is stored first, so the bytes are swapped into RGBA order.
    case JpegXrPixelFormat::Bgr24: return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
    case JpegXrPixelFormat::Bgra32:
      return {row[x * 4 + 2], row[x * 4 + 1], row[x * 4], row[x * 4 + 3]};
    case JpegXrPixelFormat::Rgb48:
    case JpegXrPixelFormat::Rgba64: {
      const size_t channels = raster.format == JpegXrPixelFormat::Rgb48 ? 3 : 4;
      const auto at = [&](size_t c) {
        return static_cast<uint8_t>(Sample<uint16_t>(row, x * channels + c) >> 8);
      };
      return {at(0), at(1), at(2), channels == 4 ? at(3) : uint8_t{255}};
    }
    case JpegXrPixelFormat::RgbFloat96:
    case JpegXrPixelFormat::RgbaFloat128: {
      const size_t channels = raster.format == JpegXrPixelFormat::RgbFloat96 ? 3 : 4;
      const auto at = [&](size_t c) { return FromFloat(Sample<float>(row, x * channels + c)); };
      return {at(0), at(1), at(2), channels == 4 ? at(3) : uint8_t{255}};
    }
  }
  // Reached only for a format value that the switch does not list; it gives an all-zero pixel.
  return {};
}

std::optional<Picture> ReadJpegXr(const std::string& path) {
  const std::string bytes = ReadFile(path);
  const std::optional<JpegXrRaster> raster =
      DecodeJpegXr({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  // An undecodable file gives nullopt, as ReadBack promises.
  if (!raster) return std::nullopt;
  Picture picture{raster->width, raster->height, {}};
  for (unsigned y = 0; y < raster->height; ++y)
    for (unsigned x = 0; x < raster->width; ++x) picture.pixels.push_back(JpegXrPixel(*raster, x, y));
  return picture;
}

// One, two (grey and alpha), three or four components; deeper samples keep their high
// byte.
std::optional<Picture> ReadJpeg2000(const std::string& path, std::string_view extension) {
  const std::string bytes = ReadFile(path);
  // The decoder is told whether the extension is jp2.
  const std::optional<Jpeg2000Image> image = DecodeJpeg2000(
      {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, extension == "jp2");
  // Zero or more than four components have no mapping to RGBA.
  if (!image || image->samples.empty() || image->samples.size() > 4) return std::nullopt;
  const size_t components = image->samples.size();
  Picture picture{image->width, image->height, {}};
  for (unsigned y = 0; y < image->height; ++y)
    for (unsigned x = 0; x < image->width; ++x) {
      const auto at = [&](size_t c) {
        // Deeper samples drop their low bits: a 12-bit 4095 shifts by 4 to 255.
        const unsigned shift = image->precision[c] > 8 ? image->precision[c] - 8 : 0;
        return static_cast<uint8_t>(image->Sample(static_cast<unsigned>(c), x, y) >> shift);
      };
      const bool grey = components < 3;
      // With two or four components the last one is alpha; with one or three the pixel is opaque.
      const uint8_t alpha = components == 2 || components == 4 ? at(components - 1) : 255;
      picture.pixels.push_back(grey ? Rgba{at(0), at(0), at(0), alpha}
                                    : Rgba{at(0), at(1), at(2), alpha});
    }
  return picture;
}

ImageHandle LoadWithFreeImage(const std::string& path, std::string_view extension) {
  FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
  // FreeImage first identifies the file by its content; a format without a signature falls back to
  // a lookup by a made-up name with the extension.
  if (format == FIF_UNKNOWN)  // wbmp, and the other formats without a signature
    format = FreeImage_GetFIFFromFilename(("x." + std::string(extension)).c_str());
  return ImageHandle(FreeImage_Load(format, path.c_str(), 0));
}

}  // namespace

const char* ReaderName(Reader reader) {
  switch (reader) {
    case Reader::FreeImage: return "FreeImage";
    case Reader::DevIL: return "DevIL";
    case Reader::JxrLib: return "jxrlib";
    case Reader::OpenJpeg: return "OpenJPEG";
  }
  // A value outside the enum gives an empty name.
  return "";
}

Reader ReaderOf(const OutputFormat& format, unsigned width, unsigned height, int depth) {
  const std::string_view extension = format.extension;
  switch (format.route) {
    case SaveRoute::DevIL:
      // FreeImage refuses PCX windows of one pixel (it wants left < right, top < bottom)
      // and reads compressed DDS only in whole blocks of 4 x 4 pixels.
      if (extension == "pcx" && (width == 1 || height == 1)) return Reader::DevIL;
      if (extension == "dds" && (width % 4 != 0 || height % 4 != 0)) return Reader::DevIL;
      return Reader::FreeImage;
    case SaveRoute::JpegXr: return Reader::JxrLib;
    case SaveRoute::Jpeg2000: return Reader::OpenJpeg;
    case SaveRoute::FreeImage:
    case SaveRoute::Icon:
    case SaveRoute::Bitmap:
    case SaveRoute::Png:
    // These routes fall through to the choice between DevIL and FreeImage below.
    case SaveRoute::Xpm: break;
  }
  // DevIL 1.7.8 reads no 16-bit icon entries (it gives a 1 x 1 picture), no
  // floating-point TIFF, 16-bit PNM samples as black, and gives up on a GIF of one
  // pixel.
  const bool devilReads = DevilTypeOf(extension) != IL_TYPE_UNKNOWN &&
                          !(extension == "ico" && depth == 16) &&
                          !(extension == "tiff" && depth == 96) &&
                          !(extension == "ppm" && depth == 48) &&
                          !(extension == "gif" && width * height == 1);
  // Formats DevIL has no decoder for, and the cases listed above, go to FreeImage.
  return devilReads ? Reader::DevIL : Reader::FreeImage;
}

Picture PictureOf(FIBITMAP* image) {
  Picture picture{FreeImage_GetWidth(image), FreeImage_GetHeight(image), {}};
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
  // Float images are scaled sample by sample with FromFloat instead of going through the 32-bit
  // conversion.
  if (type == FIT_RGBF || type == FIT_RGBAF) {
    const size_t channels = type == FIT_RGBF ? 3 : 4;
    for (unsigned y = 0; y < picture.height; ++y) {
      const BYTE* row = FreeImage_GetScanLine(image, static_cast<int>(picture.height - 1 - y));
      for (unsigned x = 0; x < picture.width; ++x) {
        const auto at = [&](size_t c) { return FromFloat(Sample<float>(row, x * channels + c)); };
        picture.pixels.push_back({at(0), at(1), at(2), channels == 4 ? at(3) : uint8_t{255}});
      }
    }
    return picture;
  }
  // Palettes with their transparency, 16-bit layouts and 16 bits a channel, all as RGBA.
  const ImageHandle rgba(FreeImage_ConvertTo32Bits(image));
  for (unsigned y = 0; y < picture.height; ++y)
    for (unsigned x = 0; x < picture.width; ++x) picture.pixels.push_back(GetPixel(rgba.get(), x, y));
  return picture;
}

std::optional<Picture> ReadBack(Reader reader, const std::string& path, std::string_view extension) {
  switch (reader) {
    case Reader::DevIL: return ReadFileWithDevil(path, DevilTypeOf(extension));
    case Reader::JxrLib: return ReadJpegXr(path);
    case Reader::OpenJpeg: return ReadJpeg2000(path, extension);
    case Reader::FreeImage: break;
  }
  const ImageHandle image = LoadWithFreeImage(path, extension);
  // A file FreeImage cannot load gives nullopt.
  if (!image) return std::nullopt;
  return PictureOf(image.get());
}

unsigned StoredDepth(const std::string& path, std::string_view extension) {
  if (extension == "jxr") {
    // The whole file is decoded just to learn its pixel format.
    const std::string bytes = ReadFile(path);
    const std::optional<JpegXrRaster> raster =
        DecodeJpegXr({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return raster ? BitsPerPixel(raster->format) : 0;
  }
  const ImageHandle image = LoadWithFreeImage(path, extension);
  // A file that fails to load reports 0.
  return image ? image.bpp() : 0;
}

}  // namespace tolvane::testing
