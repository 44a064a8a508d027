/*
 * Writes JPEG 2000 codestreams (J2K) or files (JP2). FreeImage's own encoder is tried first, but
 * only for the layouts it encodes faithfully, and its messages are discarded. Other images, and
 * any FreeImage fails on, are turned into OpenJPEG components and encoded by OpenJPEG into an
 * in-memory buffer through the stream callbacks. ComponentsOf picks the channels,
 * EncoderParameters picks the rate and resolution levels, and the finished bytes go to the
 * caller's file in one checked write.
 */
#include "engine/writers/jpeg2000_writer.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "engine/writers/encoded_bytes.h"
#include "engine/core/library_messages.h"

namespace tolvane {
namespace {

// FreeImage's choices: six resolution levels, 16:1 when the flags name no rate.
constexpr int kFreeImageResolutions = 6;
constexpr float kDefaultRate = 16.0f;
// Only the low ten bits of nonzero save flags are read as the compression rate.
constexpr int kRateMask = 0x3FF;

// These deleters release the image, codec and stream with OpenJPEG's own functions on every return
// path.
struct ImageDestroy {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
struct CodecDestroy {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDestroy {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
using OpjImage = std::unique_ptr<opj_image_t, ImageDestroy>;

// The encoded bytes as OpenJPEG writes them: forwards, with seeks back to fill in box
// lengths.
struct OutputBuffer {
  EncodedBytes bytes;
  size_t position = 0;
};

// Grows the vector only when a write runs past its end, so a write after a seek back overwrites
// bytes in place; (OPJ_SIZE_T)-1 tells OpenJPEG the write failed.
OPJ_SIZE_T WriteToBuffer(void* data, OPJ_SIZE_T count, void* user) {
  auto& buffer = *static_cast<OutputBuffer*>(user);
  try {
    if (buffer.position + count > buffer.bytes.size()) buffer.bytes.resize(buffer.position + count);
  } catch (const std::bad_alloc&) {
    return static_cast<OPJ_SIZE_T>(-1);
  }
  std::memcpy(buffer.bytes.data() + buffer.position, data, count);
  buffer.position += count;
  return count;
}

OPJ_OFF_T SkipInBuffer(OPJ_OFF_T count, void* user) {
  auto& buffer = *static_cast<OutputBuffer*>(user);
  // A skip back before the start fails; a skip forward past the end is allowed, and the next
  // write's resize fills the gap with zeros.
  if (count < 0 && static_cast<size_t>(-count) > buffer.position) return -1;
  buffer.position = static_cast<size_t>(static_cast<OPJ_OFF_T>(buffer.position) + count);
  return count;
}

OPJ_BOOL SeekInBuffer(OPJ_OFF_T position, void* user) {
  // A seek past the end is accepted in the same way, and the next write grows the vector to it.
  if (position < 0) return OPJ_FALSE;
  static_cast<OutputBuffer*>(user)->position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

// Both handlers forward OpenJPEG's text to PostLibraryMessage under a label, passing an empty
// string for a null message.
void OpenJpegWarning(const char* message, void*) {
  PostLibraryMessage("OpenJPEG warning", message ? message : "");
}

void OpenJpegError(const char* message, void*) {
  PostLibraryMessage("OpenJPEG error", message ? message : "");
}

// Only entries up to the used colour count are checked, so an image that reports no colours used
// counts as grey.
bool IsGreyPalette(FIBITMAP* bitmap) {
  const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  for (unsigned i = 0; i < FreeImage_GetColorsUsed(bitmap); ++i)
    if (palette[i].rgbRed != palette[i].rgbGreen || palette[i].rgbRed != palette[i].rgbBlue)
      return false;
  return true;
}

// The palette index of pixel x in a row of 1, 4 or 8 bits a pixel.
unsigned PaletteIndex(const BYTE* row, unsigned x, unsigned bpp) {
  // Pixels are packed from the most significant bit: for 4 bits, x = 3 is the low nibble of
  // row[1]; for 1 bit, x = 10 is (row[1] >> 5) & 1.
  switch (bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 0x1;
    case 4: return (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
    default: return row[x];
  }
}

OpjImage CreateImage(FIBITMAP* bitmap, unsigned count, unsigned precision) {
  const unsigned width = FreeImage_GetWidth(bitmap);
  const unsigned height = FreeImage_GetHeight(bitmap);
  std::vector<opj_image_cmptparm_t> parameters(count);
  for (opj_image_cmptparm_t& component : parameters) {
    component = opj_image_cmptparm_t{};
    component.dx = 1;
    component.dy = 1;
    component.w = width;
    component.h = height;
    component.prec = precision;
    component.sgnd = 0;
  }
  // One or two components are stored as grey, three or four as sRGB; a null result means OpenJPEG
  // could not allocate the image.
  OpjImage image(opj_image_create(count, parameters.data(),
                                  count < 3 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) return image;
  image->x0 = 0;
  image->y0 = 0;
  image->x1 = width;
  image->y1 = height;
  // Only a fourth component is marked as alpha, so a two-component image carries no alpha.
  if (count == 4) image->comps[3].alpha = 1;
  return image;
}

// Fills every component from `sample(component, x, row)`, where `row` is FreeImage's
// scan line of the image row y (OpenJPEG counts rows from the top, FreeImage from the
// bottom).
template <typename Sample>
void Fill(opj_image_t& image, FIBITMAP* bitmap, Sample sample) {
  const unsigned width = FreeImage_GetWidth(bitmap);
  const unsigned height = FreeImage_GetHeight(bitmap);
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(height - 1 - y));
    for (unsigned component = 0; component < image.numcomps; ++component) {
      OPJ_INT32* out = image.comps[component].data + static_cast<size_t>(y) * width;
      for (unsigned x = 0; x < width; ++x) out[x] = sample(component, x, row);
    }
  }
}

// The image as OpenJPEG components, with the channels FreeImage would give it.
Checked<OpjImage> ComponentsOf(FIBITMAP* bitmap) {
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  OpjImage image;
  // A grey palette becomes one 8-bit channel holding the red value of each pixel's palette entry.
  if (type == FIT_BITMAP && bpp <= 8 && IsGreyPalette(bitmap)) {
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    if ((image = CreateImage(bitmap, 1, 8)))
      Fill(*image, bitmap, [&](unsigned, unsigned x, const BYTE* row) {
        return static_cast<OPJ_INT32>(palette[PaletteIndex(row, x, bpp)].rgbRed);
      });
  } else if (type == FIT_BITMAP && bpp < 24) {
    // Other low-depth bitmaps are widened and passed through ComponentsOf again. Transparent ones
    // go to 32 bits so their transparency becomes alpha. If the conversion fails, image stays null
    // and the result is the out-of-memory refusal.
    const ImageHandle colour(FreeImage_IsTransparent(bitmap) ? FreeImage_ConvertTo32Bits(bitmap)
                                                             : FreeImage_ConvertTo24Bits(bitmap));
    if (colour) return ComponentsOf(colour.get());
  } else if (type == FIT_BITMAP && (bpp == 24 || bpp == 32)) {
    // Like FreeImage, every 32-bit image keeps its alpha channel.
    const unsigned step = bpp / 8;
    // These are FreeImage's byte positions of each channel within a pixel; a 24-bit image uses
    // only the first three.
    static constexpr unsigned kOffsets[] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA};
    if ((image = CreateImage(bitmap, step, 8)))
      Fill(*image, bitmap, [&](unsigned component, unsigned x, const BYTE* row) {
        return static_cast<OPJ_INT32>(row[x * step + kOffsets[component]]);
      });
  } else if (type == FIT_RGB16 || type == FIT_RGBA16 || type == FIT_UINT16) {
    // One channel for FIT_UINT16, three for RGB16 (48 bits) and four for RGBA16 (64 bits).
    const unsigned channels = bpp / 16;
    if ((image = CreateImage(bitmap, channels, 16)))
      Fill(*image, bitmap, [&](unsigned component, unsigned x, const BYTE* row) {
        WORD sample = 0;
        // Samples are interleaved per pixel: in RGB16, channel 1 of pixel 2 starts at byte (2 * 3
        // + 1) * 2 = 14. The memcpy reads them without assuming alignment.
        std::memcpy(&sample, row + (x * channels + component) * 2, 2);
        return static_cast<OPJ_INT32>(sample);
      });
  } else {
    return Refusal{"JPEG 2000 cannot hold images of " + std::to_string(bpp) +
                   " bits per pixel of type " + std::to_string(static_cast<int>(type))};
  }
  if (!image) return Refusal{"out of memory"};
  return Checked<OpjImage>(std::move(image));
}

opj_cparameters_t EncoderParameters(const opj_image_t& image, int saveFlags) {
  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  // With flags 0 the rate is 16:1. Otherwise only the low ten bits count: flags 0x40A give a rate
  // of 10.
  parameters.tcp_rates[0] = saveFlags == 0 ? kDefaultRate : static_cast<float>(saveFlags & kRateMask);
  parameters.tcp_numlayers = 1;
  parameters.cp_disto_alloc = 1;
  // The colour transform is applied only to three components, meaning RGB without alpha.
  parameters.tcp_mct = image.numcomps == 3 ? 1 : 0;
  parameters.numresolution = Jpeg2000Resolutions(image.x1, image.y1);
  return parameters;
}

Checked<EncodedBytes> EncodeWithOpenJpeg(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int saveFlags) {
  const Checked<OpjImage> components = ComponentsOf(bitmap);
  if (!components) return components.refusal();
  const OpjImage& image = *components;
  opj_cparameters_t parameters = EncoderParameters(*image, saveFlags);
  const std::unique_ptr<opj_codec_t, CodecDestroy> codec(
      opj_create_compress(format == FIF_JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  const std::unique_ptr<opj_stream_t, StreamDestroy> stream(opj_stream_default_create(OPJ_FALSE));
  if (!codec || !stream) return Refusal{"out of memory"};
  opj_set_warning_handler(codec.get(), OpenJpegWarning, nullptr);
  opj_set_error_handler(codec.get(), OpenJpegError, nullptr);
  OutputBuffer buffer;
  opj_stream_set_user_data(stream.get(), &buffer, nullptr);
  opj_stream_set_write_function(stream.get(), WriteToBuffer);
  opj_stream_set_skip_function(stream.get(), SkipInBuffer);
  opj_stream_set_seek_function(stream.get(), SeekInBuffer);
  // These steps must run in this order; a failure in any of them refuses, and the capture in
  // WriteJpeg2000 gathers OpenJPEG's messages.
  if (!opj_setup_encoder(codec.get(), &parameters, image.get()) ||
      !opj_start_compress(codec.get(), image.get(), stream.get()) ||
      !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
    return Refusal{"OpenJPEG cannot encode the image"};
  // After seeks back, position may lie before the end, so the vector's size, which reaches the
  // furthest byte written, is the encoded length.
  return Checked<EncodedBytes>(std::move(buffer.bytes));
}

// FreeImage takes 1-, 4- and 16-bit images but writes wrong samples for them (their raw
// bits as 8-bit values); everything else it writes either correctly or not at all.
bool FreeImageEncodesFaithfully(FIBITMAP* bitmap) {
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  return FreeImage_GetImageType(bitmap) != FIT_BITMAP || bpp == 8 || bpp == 24 || bpp == 32;
}

}  // namespace

int Jpeg2000Resolutions(unsigned width, unsigned height) {
  // An empty side is treated as 1. Each halving that leaves the shorter side nonzero adds a level,
  // up to six. For a 20x40 image, 20 >> 1 through 20 >> 4 are nonzero and 20 >> 5 is 0, so the
  // result is 5.
  const unsigned side = std::max(1u, std::min(width, height));
  int levels = 1;
  while (levels < kFreeImageResolutions && (side >> levels) > 0) ++levels;
  return levels;
}

Outcome WriteJpeg2000(const ImageHandle& image, FREE_IMAGE_FORMAT format, int saveFlags,
                      std::FILE* out) {
  // Images with no pixels are refused before either encoder sees them.
  if (!image || image.width() == 0 || image.height() == 0) return Refusal{"no image to write"};
  if (format != FIF_J2K && format != FIF_JP2) return Refusal{"not a JPEG 2000 format"};
  if (FreeImageEncodesFaithfully(image.get())) {
    std::optional<EncodedBytes> encoded;
    {
      // FreeImage's refusal is no news when OpenJPEG then writes the image.
      const LibraryMessageCapture attempt;
      encoded = EncodeWithFreeImage(format, image.get(), saveFlags);
    }
    if (encoded) return WriteEncodedBytes(out, *encoded);
  }
  // OpenJPEG's messages are passed on only when encoding fails, as part of the refusal's reason.
  LibraryMessageCapture capture;
  const Checked<EncodedBytes> encoded = EncodeWithOpenJpeg(image.get(), format, saveFlags);
  if (!encoded) {
    Refusal refusal{ReasonWithMessages(encoded.reason(), capture)};
    capture.PassOn();
    return refusal;
  }
  return WriteEncodedBytes(out, *encoded);
}

}  // namespace tolvane
