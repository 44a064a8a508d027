#include "engine/writers/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// The key under which PNG files carry XMP, and FreeImage's name for its XMP packet.
constexpr const char* kXmpKeyword = "XML:com.adobe.xmp";
constexpr const char* kXmpTagName = "XMLPacket";
// The largest zlib buffer, and so the largest IDAT chunk, the writer asks for.
constexpr size_t kLargestChunk = size_t{1} << 20;

// Where libpng's output and its first error go. libpng leaves by a long jump, past any
// C++ object, so everything here is plain and made before the jump is set.
struct PngTarget {
  EncodedBytes* bytes = nullptr;
  char error[160] = {};
};

PngTarget& TargetOf(png_structp png) { return *static_cast<PngTarget*>(png_get_io_ptr(png)); }

void AppendBytes(png_structp png, png_bytep data, size_t size) {
  bool appended = true;
  try {
    EncodedBytes& bytes = *TargetOf(png).bytes;
    bytes.insert(bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "not enough memory");
}

void Flush(png_structp) {}

[[noreturn]] void Failed(png_structp png, png_const_charp message) {
  // The error handler is reached before the output is set up only by a failed
  // allocation of libpng's own, which png_create_write_struct reports as no struct.
  if (auto* target = static_cast<PngTarget*>(png_get_error_ptr(png)))
    std::snprintf(target->error, sizeof target->error, "%s", message);
  png_longjmp(png, 1);
}

// FreeImage's writer keeps libpng's warnings to itself; so does this one.
void Warned(png_structp, png_const_charp) {}

// The layout of an image in the file, as FreeImage's writer chooses it: grey images
// without transparency as grey, other images up to 8 bits with their palette, 24 bits
// and 32 bits whose alpha is all opaque as RGB, and the rest as RGBA.
struct Layout {
  int colourType = -1;
  int bitDepth = 8;
  bool invertMono = false;     // a minimum-is-white grey image
  bool stripFiller = false;    // 32 bits written as RGB
  bool swapRedBlue = false;    // FreeImage keeps 8-bit pixels as BGR(A)
  bool transparencyTable = false;
};

Layout LayoutOf(FIBITMAP* image) {
  Layout layout;
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image);
  const unsigned bpp = FreeImage_GetBPP(image);
  if (type == FIT_BITMAP) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return layout;
    layout.bitDepth = bpp > 8 ? 8 : static_cast<int>(bpp);
  } else if (type == FIT_UINT16 || type == FIT_RGB16 || type == FIT_RGBA16) {
    layout.bitDepth = 16;
  } else {
    return layout;
  }
  layout.transparencyTable = type == FIT_BITMAP && FreeImage_IsTransparent(image) &&
                             FreeImage_GetTransparencyCount(image) > 0;
  const FREE_IMAGE_COLOR_TYPE colours = FreeImage_GetColorType(image);
  switch (colours) {
    case FIC_MINISWHITE:
    case FIC_MINISBLACK:
      if (!layout.transparencyTable) {
        layout.colourType = PNG_COLOR_TYPE_GRAY;
        layout.invertMono = colours == FIC_MINISWHITE;
        break;
      }
      [[fallthrough]];  // a transparent grey image keeps its palette
    case FIC_PALETTE:
      layout.colourType = PNG_COLOR_TYPE_PALETTE;
      break;
    case FIC_RGBALPHA:
      layout.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
      layout.swapRedBlue = type == FIT_BITMAP;
      break;
    case FIC_RGB:
      layout.colourType = PNG_COLOR_TYPE_RGB;
      layout.swapRedBlue = type == FIT_BITMAP;
      layout.stripFiller = type == FIT_BITMAP && bpp == 32;
      break;
    case FIC_CMYK:
      break;
  }
  return layout;
}

// The zlib level that the save flags ask for: a level in the low bits, else none with
// PNG_Z_NO_COMPRESSION, else zlib's default.
int LevelOf(int saveFlags) {
  const int level = saveFlags & 0x0F;
  if (level >= 1 && level <= 9) return level;
  if ((saveFlags & PNG_Z_NO_COMPRESSION) == PNG_Z_NO_COMPRESSION) return Z_NO_COMPRESSION;
  return Z_DEFAULT_COMPRESSION;
}

// The text FreeImage keeps with an image, in the chunks its writer puts it in: comments
// and XMP as uncompressed international text, the Exif time stamp as the time chunk.
void SetMetadata(png_structp png, png_infop info, FIBITMAP* image) {
  const auto setText = [&](const char* key, FITAG* tag) {
    png_text text{};
    text.compression = PNG_ITXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(key);
    text.text = static_cast<char*>(const_cast<void*>(FreeImage_GetTagValue(tag)));
    text.text_length = FreeImage_GetTagLength(tag);
    text.itxt_length = FreeImage_GetTagLength(tag);
    png_set_text(png, info, &text, 1);
  };
  FITAG* tag = nullptr;
  if (FIMETADATA* comments = FreeImage_FindFirstMetadata(FIMD_COMMENTS, image, &tag)) {
    do setText(FreeImage_GetTagKey(tag), tag);
    while (FreeImage_FindNextMetadata(comments, &tag));
    FreeImage_FindCloseMetadata(comments);
  }
  tag = nullptr;
  if (FreeImage_GetMetadata(FIMD_XMP, image, kXmpTagName, &tag) && tag && FreeImage_GetTagLength(tag))
    setText(kXmpKeyword, tag);
  tag = nullptr;
  if (FreeImage_GetMetadata(FIMD_EXIF_MAIN, image, "DateTime", &tag) && tag &&
      FreeImage_GetTagLength(tag)) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(static_cast<const char*>(FreeImage_GetTagValue(tag)), "%4d:%2d:%2d %2d:%2d:%2d",
                    &year, &month, &day, &hour, &minute, &second) == 6) {
      png_time time{static_cast<png_uint_16>(year), static_cast<png_byte>(month),
                    static_cast<png_byte>(day), static_cast<png_byte>(hour),
                    static_cast<png_byte>(minute), static_cast<png_byte>(second)};
      png_set_tIME(png, info, &time);
    }
  }
}

// Sets up the file's chunks and writes them with the rows. Called with libpng's jump set:
// it makes no object that needs its destructor.
void WriteChunks(png_structp png, png_infop info, FIBITMAP* image, const Layout& layout,
                 int saveFlags, png_color* palette, png_bytepp rows) {
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  const auto resolutionX = static_cast<png_uint_32>(FreeImage_GetDotsPerMeterX(image));
  const auto resolutionY = static_cast<png_uint_32>(FreeImage_GetDotsPerMeterY(image));
  if (resolutionX > 0 && resolutionY > 0)
    png_set_pHYs(png, info, resolutionX, resolutionY, PNG_RESOLUTION_METER);
  const bool interlaced = (saveFlags & PNG_INTERLACED) == PNG_INTERLACED;
  const int level = LevelOf(saveFlags);
  png_set_compression_level(png, level);
  // Stored rows gain nothing from a filter; every other level lets libpng choose.
  if (level == Z_NO_COMPRESSION) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const size_t rowBytes = FreeImage_GetLine(image);
  const size_t imageBytes = (rowBytes + 1) * height;
  png_set_compression_buffer_size(png, imageBytes < kLargestChunk ? imageBytes + 64 : kLargestChunk);
  png_set_IHDR(png, info, width, height, layout.bitDepth, layout.colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (layout.invertMono) png_set_invert_mono(png);
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    const int entries = 1 << layout.bitDepth;
    const RGBQUAD* colours = FreeImage_GetPalette(image);
    for (int i = 0; i < entries; ++i)
      palette[i] = {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue};
    png_set_PLTE(png, info, palette, entries);
  }
  const FIICCPROFILE* profile = FreeImage_GetICCProfile(image);
  if (profile && profile->size && profile->data) {
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_set_iCCP(png, info, "Embedded Profile", 0, static_cast<png_const_bytep>(profile->data),
                 profile->size);
  }
  SetMetadata(png, info, image);
  if (layout.transparencyTable)
    png_set_tRNS(png, info, FreeImage_GetTransparencyTable(image),
                 static_cast<int>(FreeImage_GetTransparencyCount(image)), nullptr);
  RGBQUAD background{};
  if (FreeImage_HasBackgroundColor(image) && FreeImage_GetBackgroundColor(image, &background)) {
    png_color_16 colour{};
    colour.index = background.rgbReserved;
    colour.red = background.rgbRed;
    colour.green = background.rgbGreen;
    colour.blue = background.rgbBlue;
    png_set_bKGD(png, info, &colour);
  }
  png_write_info(png, info);
  // The transformations that read the colour type of the header come after it.
  if (layout.swapRedBlue) png_set_bgr(png);
  if (layout.stripFiller) png_set_filler(png, 0, PNG_FILLER_AFTER);
  if (layout.bitDepth == 16) png_set_swap(png);
  // FreeImage keeps its rows bottom-up; png_write_image makes the interlace passes.
  for (unsigned row = 0; row < height; ++row)
    rows[row] = FreeImage_GetScanLine(image, static_cast<int>(height - 1 - row));
  png_write_image(png, rows);
  png_write_end(png, info);
}

// Runs WriteChunks under libpng's jump; false when libpng failed.
bool WriteUnderJump(png_structp png, png_infop info, FIBITMAP* image, const Layout& layout,
                    int saveFlags, png_color* palette, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  WriteChunks(png, info, image, layout, saveFlags, palette, rows);
  return true;
}

}  // namespace

Checked<EncodedBytes> EncodePng(FIBITMAP* image, int saveFlags) {
  if (!image || !FreeImage_HasPixels(image)) return Refusal{"no image to write"};
  const Layout layout = LayoutOf(image);
  if (layout.colourType < 0)
    return Refusal{"PNG stores no " + std::to_string(FreeImage_GetBPP(image)) + "-bit image of this kind"};
  EncodedBytes bytes;
  std::vector<png_bytep> rows;
  std::array<png_color, 256> palette{};
  PngTarget target;
  try {
    const unsigned height = FreeImage_GetHeight(image);
    rows.resize(height);
    // Stored rows take their own size and a little: enough for every level at once.
    bytes.reserve((FreeImage_GetLine(image) + 1) * height + 1024);
  } catch (const std::bad_alloc&) {
    return Refusal{"not enough memory"};
  }
  target.bytes = &bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, Failed, Warned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Refusal{"not enough memory"};
  }
  png_set_write_fn(png, &target, AppendBytes, Flush);
  const bool written = WriteUnderJump(png, info, image, layout, saveFlags, palette.data(), rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) return Refusal{std::string("the png writer failed: ") + target.error};
  return bytes;
}

}  // namespace tolvane
