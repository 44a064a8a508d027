/*
 * Decodes a JPEG XR file from memory with jxrlib's decoder into a JpegXrRaster. DecodeJpegXr wraps
 * the bytes in a JpegXrMemoryStream, creates and initialises a decoder, accepts only the pixel
 * formats FormatOf maps, and looks up the format's pixel info. It then sets the decoder up for a
 * full-size decode with PrepareFullDecode and copies every row into a buffer laid out by
 * StrideFor.
 */
#include "support/jpeg_xr_reader.h"

#include <cstring>
#include <memory>

#include "engine/writers/jpeg_xr_stream.h"

namespace tolvane::testing {
namespace {

struct DecoderRelease {
  // jxrlib's Release takes the address of the pointer it releases.
  void operator()(PKImageDecode* decoder) const { decoder->Release(&decoder); }
};

// Pixel-format GUIDs are compared byte for byte against the table; any other format gives nullopt.
std::optional<JpegXrPixelFormat> FormatOf(const PKPixelFormatGUID& guid) {
  const std::pair<const PKPixelFormatGUID*, JpegXrPixelFormat> kFormats[] = {
      {&GUID_PKPixelFormatBlackWhite, JpegXrPixelFormat::BlackWhite},
      {&GUID_PKPixelFormat8bppGray, JpegXrPixelFormat::Gray8},
      {&GUID_PKPixelFormat16bppGray, JpegXrPixelFormat::Gray16},
      {&GUID_PKPixelFormat32bppGrayFloat, JpegXrPixelFormat::GrayFloat32},
      {&GUID_PKPixelFormat16bppRGB555, JpegXrPixelFormat::Rgb555},
      {&GUID_PKPixelFormat16bppRGB565, JpegXrPixelFormat::Rgb565},
      {&GUID_PKPixelFormat24bppBGR, JpegXrPixelFormat::Bgr24},
      {&GUID_PKPixelFormat32bppBGRA, JpegXrPixelFormat::Bgra32},
      {&GUID_PKPixelFormat48bppRGB, JpegXrPixelFormat::Rgb48},
      {&GUID_PKPixelFormat64bppRGBA, JpegXrPixelFormat::Rgba64},
      {&GUID_PKPixelFormat96bppRGBFloat, JpegXrPixelFormat::RgbFloat96},
      {&GUID_PKPixelFormat128bppRGBAFloat, JpegXrPixelFormat::RgbaFloat128},
  };
  for (const auto& [known, format] : kFormats)
    if (std::memcmp(known, &guid, sizeof guid) == 0) return format;
  return std::nullopt;
}

// What jxrlib's own decoding tool sets up before it copies pixels out: the whole
// image, at full size, every sub-band, alpha when the format has it.
void PrepareFullDecode(PKImageDecode& decoder, const PKPixelInfo& info) {
  decoder.WMP.wmiSCP.uAlphaMode = (info.grBit & PK_pixfmtHasAlpha) ? 2 : 0;
  decoder.WMP.wmiSCP.sbSubband = SB_ALL;
  decoder.WMP.wmiI.cfColorFormat = info.cfColorFormat;
  decoder.WMP.wmiI.bdBitDepth = info.bdBitDepth;
  decoder.WMP.wmiI.cBitsPerUnit = info.cbitUnit;
  // Setting the thumbnail and region sizes to the full image keeps the decoder from scaling down
  // or cropping.
  decoder.WMP.wmiI.cThumbnailWidth = decoder.WMP.wmiI.cWidth;
  decoder.WMP.wmiI.cThumbnailHeight = decoder.WMP.wmiI.cHeight;
  decoder.WMP.wmiI.bSkipFlexbits = FALSE;
  decoder.WMP.wmiI.cROILeftX = 0;
  decoder.WMP.wmiI.cROITopY = 0;
  decoder.WMP.wmiI.cROIWidth = decoder.WMP.wmiI.cWidth;
  decoder.WMP.wmiI.cROIHeight = decoder.WMP.wmiI.cHeight;
  decoder.WMP.wmiI.oOrientation = O_NONE;
  decoder.WMP.wmiI.cPostProcStrength = 0;
}

}  // namespace

std::optional<JpegXrRaster> DecodeJpegXr(std::span<const uint8_t> file) {
  if (file.empty()) return std::nullopt;
  // Declared before the decoder, so the stream is destroyed after it and outlives every read.
  JpegXrMemoryStream stream(file);
  PKImageDecode* created = nullptr;
  if (Failed(PKCodecFactory_CreateCodec(&IID_PKImageWmpDecode, reinterpret_cast<void**>(&created))))
    return std::nullopt;
  const std::unique_ptr<PKImageDecode, DecoderRelease> decoder(created);
  if (Failed(decoder->Initialize(decoder.get(), stream.get()))) return std::nullopt;
  const std::optional<JpegXrPixelFormat> format = FormatOf(decoder->guidPixFormat);
  PKPixelInfo info{};
  // The lookup takes the GUID from info and fills in its colour format, bit depth, unit size and
  // alpha flag, which PrepareFullDecode uses.
  info.pGUIDPixFmt = &decoder->guidPixFormat;
  I32 width = 0, height = 0;
  if (!format || Failed(PixelFormatLookup(&info, LOOKUP_FORWARD)) ||
      Failed(decoder->GetSize(decoder.get(), &width, &height)) || width <= 0 || height <= 0)
    return std::nullopt;
  PrepareFullDecode(*decoder, info);
  JpegXrRaster raster;
  raster.format = *format;
  raster.width = static_cast<unsigned>(width);
  raster.height = static_cast<unsigned>(height);
  raster.stride = StrideFor(raster.format, raster.width);
  // The buffer holds one stride per row, zeroed before Copy writes the whole image into it.
  raster.rows.assign(raster.stride * raster.height, 0);
  const PKRect all{0, 0, width, height};
  if (Failed(decoder->Copy(decoder.get(), &all, raster.rows.data(),
                           static_cast<U32>(raster.stride))))
    return std::nullopt;
  return raster;
}

}  // namespace tolvane::testing
