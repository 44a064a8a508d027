/*
 * Backs jxrlib's WMPStream with a byte vector. The constructor points the stream's callbacks at
 * static members and stores this object in state.pvObj; Of turns the stream back into its object
 * on each call. Writes grow the vector and move position_, and SetPosition moves position_
 * anywhere. A failed growth sets failed_ for the codec to read.
 */
#include "engine/writers/jpeg_xr_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tolvane {

JpegXrMemoryStream::JpegXrMemoryStream() {
  // The callbacks reach this object through pvObj, so the object must stay where it is. Copying is
  // deleted, and with it any implicit move.
  stream_.state.pvObj = this;
  stream_.fMem = FALSE;
  stream_.Close = Close;
  stream_.EOS = AtEnd;
  stream_.Read = Read;
  stream_.Write = Write;
  stream_.SetPos = SetPosition;
  stream_.GetPos = GetPosition;
}

JpegXrMemoryStream::JpegXrMemoryStream(std::span<const uint8_t> bytes) : JpegXrMemoryStream() {
  bytes_.assign(bytes.begin(), bytes.end());
}

JpegXrMemoryStream& JpegXrMemoryStream::Of(WMPStream* stream) {
  return *static_cast<JpegXrMemoryStream*>(stream->state.pvObj);
}

ERR JpegXrMemoryStream::Close(WMPStream** stream) {
  *stream = nullptr;
  return WMP_errSuccess;
}

Bool JpegXrMemoryStream::AtEnd(WMPStream* stream) {
  const JpegXrMemoryStream& self = Of(stream);
  return self.position_ >= self.bytes_.size() ? TRUE : FALSE;
}

ERR JpegXrMemoryStream::Read(WMPStream* stream, void* buffer, size_t count) {
  JpegXrMemoryStream& self = Of(stream);
  const size_t available =
      self.position_ < self.bytes_.size() ? self.bytes_.size() - self.position_ : 0;
  const size_t copied = std::min(count, available);
  if (copied > 0) std::memcpy(buffer, self.bytes_.data() + self.position_, copied);
  std::memset(static_cast<uint8_t*>(buffer) + copied, 0, count - copied);
  self.position_ += copied;
  return WMP_errSuccess;
}

ERR JpegXrMemoryStream::Write(WMPStream* stream, const void* buffer, size_t count) {
  JpegXrMemoryStream& self = Of(stream);
  try {
    // Writing after a seek past the end zero-fills the gap. At position 10 in 8 bytes, a 4-byte
    // write grows the vector to 14, with bytes 8 and 9 zero.
    if (self.position_ + count > self.bytes_.size()) self.bytes_.resize(self.position_ + count);
  } catch (const std::bad_alloc&) {
    self.failed_ = true;
    return WMP_errOutOfMemory;
  }
  if (count > 0) std::memcpy(self.bytes_.data() + self.position_, buffer, count);
  self.position_ += count;
  return WMP_errSuccess;
}

ERR JpegXrMemoryStream::SetPosition(WMPStream* stream, size_t position) {
  Of(stream).position_ = position;
  return WMP_errSuccess;
}

ERR JpegXrMemoryStream::GetPosition(WMPStream* stream, size_t* position) {
  *position = Of(stream).position_;
  return WMP_errSuccess;
}

}  // namespace tolvane
