/*
 * Decodes JPEG 2000 data held in memory by feeding OpenJPEG through read, skip and seek callbacks
 * over an InputBuffer. DecodeJpeg2000 creates the codec and stream, reads the header, decodes, and
 * copies each component's precision, alpha flag and samples into a Jpeg2000Image. Any failure
 * along the way, or components of differing sizes, gives nullopt.
 */
#include "support/jpeg2000_reader.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tolvane::testing {
namespace {

// The bytes being decoded and the read position, shared by the three callbacks through the
// stream's user data.
struct InputBuffer {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

OPJ_SIZE_T ReadFromBuffer(void* data, OPJ_SIZE_T count, void* user) {
  auto& buffer = *static_cast<InputBuffer*>(user);
  // At the end of the data the callback returns (OPJ_SIZE_T)-1, which OpenJPEG takes as end of
  // stream.
  if (buffer.position >= buffer.bytes.size()) return static_cast<OPJ_SIZE_T>(-1);
  const size_t copied = std::min<size_t>(count, buffer.bytes.size() - buffer.position);
  std::memcpy(data, buffer.bytes.data() + buffer.position, copied);
  buffer.position += copied;
  return copied;
}

OPJ_OFF_T SkipInBuffer(OPJ_OFF_T count, void* user) {
  auto& buffer = *static_cast<InputBuffer*>(user);
  // The target is clamped into the data and the distance actually moved is returned; from position
  // 10 of 20 bytes, a skip of 50 stops at 20 and reports 10.
  const auto target = std::clamp<OPJ_OFF_T>(static_cast<OPJ_OFF_T>(buffer.position) + count, 0,
                                            static_cast<OPJ_OFF_T>(buffer.bytes.size()));
  const OPJ_OFF_T skipped = target - static_cast<OPJ_OFF_T>(buffer.position);
  buffer.position = static_cast<size_t>(target);
  return skipped;
}

OPJ_BOOL SeekInBuffer(OPJ_OFF_T position, void* user) {
  auto& buffer = *static_cast<InputBuffer*>(user);
  // Positions from 0 up to and including the data's end are accepted.
  if (position < 0 || static_cast<size_t>(position) > buffer.bytes.size()) return OPJ_FALSE;
  buffer.position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

}  // namespace

std::optional<Jpeg2000Image> DecodeJpeg2000(std::span<const uint8_t> file, bool jp2) {
  InputBuffer buffer{file, 0};
  const std::unique_ptr<opj_codec_t, decltype(&opj_destroy_codec)> codec(
      opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K), opj_destroy_codec);
  const std::unique_ptr<opj_stream_t, decltype(&opj_stream_destroy)> stream(
      opj_stream_default_create(OPJ_TRUE), opj_stream_destroy);
  if (!codec || !stream) return std::nullopt;
  // No free function is given because the buffer is a local that outlives the stream.
  opj_stream_set_user_data(stream.get(), &buffer, nullptr);
  opj_stream_set_user_data_length(stream.get(), file.size());
  opj_stream_set_read_function(stream.get(), ReadFromBuffer);
  opj_stream_set_skip_function(stream.get(), SkipInBuffer);
  opj_stream_set_seek_function(stream.get(), SeekInBuffer);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* raw = nullptr;
  if (!opj_setup_decoder(codec.get(), &parameters) ||
      !opj_read_header(stream.get(), codec.get(), &raw))
    return std::nullopt;
  // From here the decoded image is owned and destroyed on every return path.
  const std::unique_ptr<opj_image_t, decltype(&opj_image_destroy)> image(raw, opj_image_destroy);
  if (!opj_decode(codec.get(), stream.get(), image.get()) ||
      !opj_end_decompress(codec.get(), stream.get()) || image->numcomps == 0)
    return std::nullopt;
  Jpeg2000Image decoded;
  decoded.width = image->comps[0].w;
  decoded.height = image->comps[0].h;
  for (unsigned c = 0; c < image->numcomps; ++c) {
    const opj_image_comp_t& component = image->comps[c];
    // Components of other sizes than the first, such as subsampled ones, are refused rather than
    // copied with the wrong width.
    if (component.w != decoded.width || component.h != decoded.height) return std::nullopt;
    decoded.precision.push_back(component.prec);
    decoded.alpha.push_back(component.alpha != 0);
    decoded.samples.emplace_back(component.data, component.data + static_cast<size_t>(component.w) * component.h);
  }
  return decoded;
}

}  // namespace tolvane::testing
