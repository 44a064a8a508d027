/*
 * Three byte sources: a string, an open descriptor read with pread, and a wrapper serving small
 * reads from eight 64 KiB blocks under a mutex, evicting the least recently used. Each Read checks
 * its span with Holds before allocating.
 */
#include "engine/input/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

namespace tolvane {
namespace {

// The refusal for a span that the source does not hold.
Refusal PastTheEnd(uint64_t offset, size_t count, uint64_t size) {
  return {"the file ends at byte " + std::to_string(size) + ", before the " +
          std::to_string(count) + " bytes at byte " + std::to_string(offset)};
}

bool Holds(uint64_t size, uint64_t offset, size_t count) {
  // Subtracting instead of adding offset and count cannot wrap past 2^64; the first test keeps the
  // subtraction itself from wrapping.
  return offset <= size && count <= size - offset;
}

}  // namespace

Checked<std::string> BytesInMemory::Read(uint64_t offset, size_t count) const {
  if (!Holds(bytes_.size(), offset, count)) return PastTheEnd(offset, count, bytes_.size());
  return bytes_.substr(static_cast<size_t>(offset), count);
}

Checked<std::unique_ptr<FileBytes>> FileBytes::Open(const std::string& path) {
  // Cleared so a failure that sets no errno reads as not a regular file.
  errno = 0;
  long long size = 0;
  const int fd = OpenRegularFile(path, &size);
  if (fd < 0) return Refusal{errno == 0 ? "not a regular file" : std::strerror(errno)};
  return std::unique_ptr<FileBytes>(new FileBytes(fd, static_cast<uint64_t>(size)));
}

FileBytes::~FileBytes() { close(fd_); }

Checked<std::string> FileBytes::Read(uint64_t offset, size_t count) const {
  if (!Holds(size_, offset, count)) return PastTheEnd(offset, count, size_);
  std::string bytes(count, '\0');
  size_t filled = 0;
  // pread may return fewer bytes than asked; the loop resumes where it stopped and retries when
  // interrupted.
  while (filled < count) {
    const ssize_t got =
        pread(fd_, bytes.data() + filled, count - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refusal{std::strerror(errno)};
    // The file shrank since it was opened.
    if (got == 0) return PastTheEnd(offset, count, offset + filled);
    filled += static_cast<size_t>(got);
  }
  return bytes;
}

Checked<std::string> CachedBytes::Read(uint64_t offset, size_t count) const {
  // Large reads, and those the source refuses, go to the source as they are.
  if (count > kBlockBytes / 2 || !Holds(Size(), offset, count)) return source_->Read(offset, count);
  const std::lock_guard<std::mutex> guard(lock_);
  std::string bytes;
  bytes.reserve(count);
  for (uint64_t at = offset; at < offset + count;) {
    // Offset 65530 and count 10 take 6 bytes from block 0, then 4 from block 65536.
    const Block* block = BlockAt(at - at % kBlockBytes);
    if (!block || block->bytes.size() <= at - block->at) return source_->Read(offset, count);
    const size_t from = static_cast<size_t>(at - block->at);
    const size_t taken = std::min<uint64_t>(block->bytes.size() - from, offset + count - at);
    bytes.append(block->bytes, from, taken);
    at += taken;
  }
  return bytes;
}

const CachedBytes::Block* CachedBytes::BlockAt(uint64_t at) const {
  // Unused blocks carry lastUse 0 and an offset no aligned request matches, so they fill before
  // any used block is evicted.
  Block* oldest = &blocks_[0];
  for (Block& block : blocks_) {
    if (block.at == at) {
      block.lastUse = ++uses_;
      return &block;
    }
    if (block.lastUse < oldest->lastUse) oldest = &block;
  }
  Checked<std::string> read = source_->Read(at, std::min<uint64_t>(kBlockBytes, Size() - at));
  if (!read) return nullptr;
  *oldest = {at, *std::move(read), ++uses_};
  return oldest;
}

}  // namespace tolvane
