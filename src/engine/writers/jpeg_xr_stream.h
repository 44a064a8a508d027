// jxrlib's interface, and a stream for it that grows in memory. jxrlib seeks back over
// what it wrote to fill in offsets, so it encodes into memory and the file is written
// in one go afterwards. Include this only where FreeImage.h is not included (see
// jpeg_xr_codec.h).
#pragma once

#ifdef _WINDOWS_
#error "jxrlib's headers misread their GUIDs after FreeImage.h; keep them apart"
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// jxrlib's headers define `min` and `max` as macros, which break the standard library's
// functions of those names; the macros go at once.
#include <JXRGlue.h>
#undef min
#undef max

namespace tolvane {

// A jxrlib stream over a byte vector. Reads past the end give zeros, as jxrlib's own
// memory streams do: its decoder reads ahead in whole packets.
class JpegXrMemoryStream {
 public:
  JpegXrMemoryStream();
  explicit JpegXrMemoryStream(std::span<const uint8_t> bytes);
  JpegXrMemoryStream(const JpegXrMemoryStream&) = delete;
  JpegXrMemoryStream& operator=(const JpegXrMemoryStream&) = delete;

  // The stream to hand to jxrlib. jxrlib may "close" it; that only forgets the pointer,
  // the stream lives as long as this object.
  WMPStream* get() { return &stream_; }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // True when a write could not get memory.
  bool failed() const { return failed_; }

 private:
  static JpegXrMemoryStream& Of(WMPStream* stream);
  static ERR Close(WMPStream** stream);
  static Bool AtEnd(WMPStream* stream);
  static ERR Read(WMPStream* stream, void* buffer, size_t count);
  static ERR Write(WMPStream* stream, const void* buffer, size_t count);
  static ERR SetPosition(WMPStream* stream, size_t position);
  static ERR GetPosition(WMPStream* stream, size_t* position);

  WMPStream stream_{};
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace tolvane
