/*
 * Turns a raster into a JPEG XR file in memory. InfoOf looks up each pixel format's jxrlib GUID
 * and traits, and CodecParameters maps the quality to colour format, overlap and quantisation.
 * Encode drives a jxrlib encoder into a JpegXrMemoryStream, holding one process-wide mutex
 * throughout. Before encoding, EncodeJpegXr checks the raster's size against its stride and
 * buffer; it turns any jxrlib or stream failure into a Refusal that names the error.
 * JpegXrQualityFromFlags reads FreeImage's save flags into the quality that EncodeJpegXr takes.
 */
#include "engine/writers/jpeg_xr_codec.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "engine/writers/jpeg_xr_stream.h"

namespace tolvane {
namespace {

static_assert(sizeof(GUID) == 16, "jxrlib's GUID must match the one its library was built with");

constexpr int kDefaultQuality = 80;
// Seven bits, so a level can reach 127; JpegXrQualityFromFlags caps it at 100.
constexpr int kQualityMask = 0x7F;
constexpr int kProgressiveFlag = 0x2000;

struct FormatInfo {
  JpegXrPixelFormat format;
  const PKPixelFormatGUID* guid;
  unsigned bitsPerPixel;
  bool grey;   // coded as luminance only
  bool alpha;  // has an alpha channel
  bool deep;   // more than 8 bits a sample
};

// The table has one row for each JpegXrPixelFormat value, so the search finds a row for every
// value of the enumeration.
const FormatInfo& InfoOf(JpegXrPixelFormat format) {
  static const FormatInfo kFormats[] = {
      {JpegXrPixelFormat::BlackWhite, &GUID_PKPixelFormatBlackWhite, 1, true, false, false},
      {JpegXrPixelFormat::Gray8, &GUID_PKPixelFormat8bppGray, 8, true, false, false},
      {JpegXrPixelFormat::Gray16, &GUID_PKPixelFormat16bppGray, 16, true, false, true},
      {JpegXrPixelFormat::GrayFloat32, &GUID_PKPixelFormat32bppGrayFloat, 32, true, false, true},
      {JpegXrPixelFormat::Rgb555, &GUID_PKPixelFormat16bppRGB555, 16, false, false, false},
      {JpegXrPixelFormat::Rgb565, &GUID_PKPixelFormat16bppRGB565, 16, false, false, false},
      {JpegXrPixelFormat::Bgr24, &GUID_PKPixelFormat24bppBGR, 24, false, false, false},
      {JpegXrPixelFormat::Bgra32, &GUID_PKPixelFormat32bppBGRA, 32, false, true, false},
      {JpegXrPixelFormat::Rgb48, &GUID_PKPixelFormat48bppRGB, 48, false, false, true},
      {JpegXrPixelFormat::Rgba64, &GUID_PKPixelFormat64bppRGBA, 64, false, true, true},
      {JpegXrPixelFormat::RgbFloat96, &GUID_PKPixelFormat96bppRGBFloat, 96, false, false, true},
      {JpegXrPixelFormat::RgbaFloat128, &GUID_PKPixelFormat128bppRGBAFloat, 128, false, true,
       true},
  };
  return *std::find_if(std::begin(kFormats), std::end(kFormats),
                       [&](const FormatInfo& info) { return info.format == format; });
}

// Quantisation for a lossy quality q (1 to 99): coarser steps as q falls, over the
// range jxrlib uses for 8-bit samples and the wider one for deeper samples. Black and
// white images have their own small scale.
U8 QuantisationFor(int quality, const FormatInfo& info) {
  if (info.format == JpegXrPixelFormat::BlackWhite)
    return static_cast<U8>(8.0 - 5.0 * quality / 100.0 + 0.5);
  const double loss = 1.0 - quality / 100.0;
  const double coarsest = info.deep ? 195.0 : 67.0;
  const double finest = info.deep ? 5.0 : 2.0;
  // The step size rises in a straight line from finest towards coarsest as quality falls. Quality
  // 80 gives 2 + 0.2 * 65 = 15 for 8-bit samples and 5 + 0.2 * 190 = 43 for deep ones.
  return static_cast<U8>(std::lround(finest + loss * (coarsest - finest)));
}

CWMIStrCodecParam CodecParameters(const JpegXrQuality& quality, const FormatInfo& info) {
  CWMIStrCodecParam parameters{};
  parameters.cfColorFormat = info.grey ? Y_ONLY : YUV_444;
  parameters.bdBitDepth = BD_LONG;
  parameters.bfBitstreamFormat = quality.progressive ? FREQUENCY : SPATIAL;
  parameters.bProgressiveMode = quality.progressive ? TRUE : FALSE;
  parameters.sbSubband = SB_ALL;
  parameters.uAlphaMode = info.alpha ? 2 : 0;  // 2: alpha as a separate plane
  parameters.uiDefaultQPIndexAlpha = 1;
  // Lossless coding takes no overlap filtering and quantisation index 1. Lossy coding filters one
  // stage above quality 40 and two stages at or below it.
  if (quality.lossless()) {
    parameters.olOverlap = OL_NONE;
    parameters.uiDefaultQPIndex = 1;
  } else {
    parameters.olOverlap = quality.quality > 40 ? OL_ONE : OL_TWO;
    parameters.uiDefaultQPIndex = QuantisationFor(quality.quality, info);
  }
  return parameters;
}

std::string JxrError(ERR error) {
  switch (error) {
    case WMP_errOutOfMemory: return "out of memory";
    case WMP_errFileIO: return "stream input/output failed";
    case WMP_errBufferOverflow: return "buffer overflow";
    case WMP_errInvalidParameter:
    case WMP_errInvalidArgument: return "invalid parameter";
    case WMP_errUnsupportedFormat: return "unsupported pixel format";
    case WMP_errNotYetImplemented: return "not implemented";
    default: return "error " + std::to_string(error);
  }
}

struct EncoderRelease {
  // Release takes the address of a pointer; here it is the deleter's own copy.
  void operator()(PKImageEncode* encoder) const { encoder->Release(&encoder); }
};

// jxrlib is not documented as safe to run on several threads at once.
std::mutex& JxrMutex() {
  static std::mutex mutex;
  return mutex;
}

ERR Encode(const JpegXrRaster& raster, const JpegXrQuality& quality, JpegXrMemoryStream& stream) {
  const FormatInfo& info = InfoOf(raster.format);
  // The guard is declared before encoder, so the encoder's Release at scope end also runs under
  // the lock.
  const std::lock_guard<std::mutex> guard(JxrMutex());
  PKImageEncode* created = nullptr;
  ERR error = PKCodecFactory_CreateCodec(&IID_PKImageWmpEncode, reinterpret_cast<void**>(&created));
  if (Failed(error)) return error;
  const std::unique_ptr<PKImageEncode, EncoderRelease> encoder(created);
  CWMIStrCodecParam parameters = CodecParameters(quality, info);
  error = encoder->Initialize(encoder.get(), stream.get(), &parameters, sizeof parameters);
  if (Failed(error)) return error;
  // This is set on the encoder's own alpha parameters after Initialize, so the alpha plane keeps
  // index 1 whatever the quality.
  if (info.alpha) encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = 1;
  // The steps run in order and stop at the first failure, whose code is returned.
  if (Failed(error = encoder->SetPixelFormat(encoder.get(), *info.guid)) ||
      Failed(error = encoder->SetSize(encoder.get(), static_cast<I32>(raster.width),
                                      static_cast<I32>(raster.height))) ||
      Failed(error = encoder->SetResolution(encoder.get(), raster.dotsPerInchX,
                                            raster.dotsPerInchY)))
    return error;
  return encoder->WritePixels(encoder.get(), raster.height, const_cast<U8*>(raster.rows.data()),
                              static_cast<U32>(raster.stride));
}

}  // namespace

unsigned BitsPerPixel(JpegXrPixelFormat format) { return InfoOf(format).bitsPerPixel; }

size_t StrideFor(JpegXrPixelFormat format, unsigned width) {
  // Bits are rounded up to whole 32-bit words, then given in bytes. 10 pixels of Bgr24 give (240 +
  // 31) / 32 * 4 = 32, and 10 of BlackWhite give 4.
  return (static_cast<size_t>(width) * BitsPerPixel(format) + 31) / 32 * 4;
}

JpegXrQuality JpegXrQualityFromFlags(int saveFlags) {
  JpegXrQuality quality;
  const int level = saveFlags & kQualityMask;
  // Flags 0x2000 | 50 give quality 50, progressive. A level of 120 is capped to 100 and so is
  // lossless.
  quality.quality = level == 0 ? kDefaultQuality : std::min(level, 100);
  quality.progressive = (saveFlags & kProgressiveFlag) != 0;
  return quality;
}

Checked<std::vector<uint8_t>> EncodeJpegXr(const JpegXrRaster& raster, const JpegXrQuality& quality) {
  // The raster is refused before jxrlib sees it when it is empty, when its stride is shorter than
  // one padded row, or when rows is too short for height strides.
  if (raster.width == 0 || raster.height == 0 ||
      raster.stride < StrideFor(raster.format, raster.width) ||
      raster.rows.size() < raster.stride * raster.height)
    return Refusal{"jxrlib: no pixels to encode"};
  JpegXrMemoryStream stream;
  const ERR error = Encode(raster, quality, stream);
  if (Failed(error) || stream.failed())
    return Refusal{"jxrlib: " + JxrError(stream.failed() ? WMP_errOutOfMemory : error)};
  return stream.bytes();
}

}  // namespace tolvane
