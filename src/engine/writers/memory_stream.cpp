/*
 * Opens a glibc cookie stream whose read, write and seek calls work on the object's own byte
 * vector, so writers built on FILE* produce their file in memory. Seeks move position_ only. A
 * write past the end grows the vector, zero-filling any gap. The stream's buffer reaches the
 * vector only when it is flushed.
 */
#include "engine/writers/memory_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace tolvane {

// The stream's calls into its buffer.
struct MemoryStreamCalls {
  static MemoryStream& Of(void* cookie) { return *static_cast<MemoryStream*>(cookie); }

  static ssize_t Read(void* cookie, char* data, size_t size) {
    MemoryStream& stream = Of(cookie);
    if (stream.position_ >= stream.bytes_.size()) return 0;
    const size_t count = std::min(size, stream.bytes_.size() - stream.position_);
    std::memcpy(data, stream.bytes_.data() + stream.position_, count);
    stream.position_ += count;
    return static_cast<ssize_t>(count);
  }

  static ssize_t Write(void* cookie, const char* data, size_t size) {
    MemoryStream& stream = Of(cookie);
    try {
      if (stream.position_ + size > stream.bytes_.size()) stream.bytes_.resize(stream.position_ + size);
    } catch (const std::bad_alloc&) {
      errno = ENOMEM;
      // Returning -1 sets the stream's error flag, and Close then reports errno, here ENOMEM.
      return -1;
    }
    std::memcpy(stream.bytes_.data() + stream.position_, data, size);
    stream.position_ += size;
    return static_cast<ssize_t>(size);
  }

  static int Seek(void* cookie, off64_t* offset, int whence) {
    MemoryStream& stream = Of(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(stream.position_)
                                              : static_cast<off64_t>(stream.bytes_.size());
    // Positions before the start are refused: at the end of 100 bytes, an offset of -120 gives
    // EINVAL. Positions past the end are allowed.
    if (*offset < -base) {
      errno = EINVAL;
      return -1;
    }
    *offset += base;
    stream.position_ = static_cast<size_t>(*offset);
    return 0;
  }
};

MemoryStream::MemoryStream() {
  // Encoded icons are small: a first block spares most of them any growth.
  constexpr size_t kFirstBlock = 64 * 1024;
  try {
    bytes_.reserve(kFirstBlock);
  } catch (const std::bad_alloc&) {
    // Without the first block no stream is opened, and file() returns nullptr.
    return;
  }
  file_ = fopencookie(this, "w+",
                      {MemoryStreamCalls::Read, MemoryStreamCalls::Write, MemoryStreamCalls::Seek, nullptr});
}

// Closing here keeps the stream, whose cookie is this object, from outliving it.
MemoryStream::~MemoryStream() { Close(); }

int MemoryStream::Close() {
  if (!file_) return 0;
  int error = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) error = errno != 0 ? errno : EIO;
  if (std::fclose(file_) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  file_ = nullptr;
  return error;
}

}  // namespace tolvane
