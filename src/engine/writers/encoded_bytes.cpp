/*
 * Encodes an image through a FreeImage memory stream into a vector the caller owns, and writes
 * such bytes to a stdio file in one call.
 */
#include "engine/writers/encoded_bytes.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace tolvane {

std::optional<EncodedBytes> EncodeWithFreeImage(FREE_IMAGE_FORMAT format, FIBITMAP* image,
                                                int flags) {
  if (!image) return std::nullopt;
  FIMEMORY* stream = FreeImage_OpenMemory();
  if (!stream) return std::nullopt;
  std::optional<EncodedBytes> encoded;
  BYTE* bytes = nullptr;
  DWORD count = 0;
  if (FreeImage_SaveToMemory(format, image, stream, flags) &&
      FreeImage_AcquireMemory(stream, &bytes, &count) && count > 0) {
    try {
      encoded.emplace(bytes, bytes + count);
    } catch (const std::bad_alloc&) {
      encoded.reset();
    }
  }
  FreeImage_CloseMemory(stream);
  return encoded;
}

Outcome WriteEncodedBytes(std::FILE* out, std::span<const BYTE> bytes) {
  if (!out) return Refusal{"no file to write to"};
  // Cleared so that a short write which sets no errno is reported as such rather than with an
  // earlier error.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size()) return Done{};
  return Refusal{std::string("cannot write the file: ") +
                 (errno ? std::strerror(errno) : "short write")};
}

}  // namespace tolvane
