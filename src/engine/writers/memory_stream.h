// A C stream whose bytes stay in memory, for the writers that are built on C streams
// (FreeImage's and DevIL's callbacks, the program's own writers): the whole file is
// encoded into one buffer and reaches its file in one write. Writers that seek back to
// fill in a header keep doing so; the buffer ends where the furthest write ended.
#pragma once

#include <cstdio>

#include "engine/writers/encoded_bytes.h"

namespace tolvane {

class MemoryStream {
 public:
  MemoryStream();
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // The stream; nullptr when it could not be opened.
  std::FILE* file() const { return file_; }
  // Flushes and closes the stream: 0, or the error of the flush or the close.
  int Close();
  // What was written, once the stream is closed.
  const EncodedBytes& bytes() const { return bytes_; }

 private:
  friend struct MemoryStreamCalls;
  EncodedBytes bytes_;
  size_t position_ = 0;
  std::FILE* file_ = nullptr;
};

}  // namespace tolvane
