/*
 * Runs a FileWriter callback on a C stream and packs its Outcome, reason text and any written
 * bytes into a WriteResult. The stream is either an in-memory buffer or /dev/full, where writes
 * fail.
 */
#include "support/written_bytes.h"

#include <cstdlib>

namespace tolvane::testing {

WriteResult WriteToMemory(const FileWriter& write) {
  WriteResult result;
  char* buffer = nullptr;
  size_t size = 0;
  // open_memstream fills buffer and size, but they are final only after fclose, so the bytes are
  // copied after closing and the buffer is then released with free.
  std::FILE* out = open_memstream(&buffer, &size);
  if (!out) return result;
  const Outcome written = write(out);
  result.written = static_cast<bool>(written);
  result.reason = written.reason();
  std::fclose(out);
  result.bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return result;
}

WriteResult WriteToFullDisk(const FileWriter& write) {
  WriteResult result;
  // On Linux, /dev/full opens normally, but every write to it fails with ENOSPC.
  std::FILE* out = std::fopen("/dev/full", "wb");
  if (!out) return result;
  std::setvbuf(out, nullptr, _IONBF, 0);  // so that each write meets the full disk at once
  const Outcome written = write(out);
  result.written = static_cast<bool>(written);
  result.reason = written.reason();
  std::fclose(out);
  return result;
}

}  // namespace tolvane::testing
