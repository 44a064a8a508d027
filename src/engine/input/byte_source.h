// Random access to the bytes of an input without holding all of it: programs and
// libraries run to hundreds of megabytes while their icons take a few kilobytes, so
// their readers fetch headers, tables and icons one span at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/checked.h"

namespace tolvane {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  virtual uint64_t Size() const = 0;

  // Exactly `count` bytes from `offset`; refused when they reach past the end or cannot
  // be read. Callers bound `count`: it is allocated before anything is read.
  virtual Checked<std::string> Read(uint64_t offset, size_t count) const = 0;
};

// Bytes already in memory (a small file read whole, a test fixture, a fuzzer's input).
class BytesInMemory final : public ByteSource {
 public:
  explicit BytesInMemory(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  Checked<std::string> Read(uint64_t offset, size_t count) const override;

 private:
  std::string bytes_;
};

// A regular file, kept open while the source lives and read with pread, so that one
// source may serve several threads.
class FileBytes final : public ByteSource {
 public:
  static Checked<std::unique_ptr<FileBytes>> Open(const std::string& path);
  ~FileBytes() override;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  uint64_t Size() const override { return size_; }
  Checked<std::string> Read(uint64_t offset, size_t count) const override;

 private:
  FileBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  uint64_t size_;
};

// Another source whose small reads are served from the few blocks of it last read: a
// program's resource tree, its group directories and their icons come in thousands of
// small pieces that mostly lie close together. Safe for several threads.
class CachedBytes final : public ByteSource {
 public:
  explicit CachedBytes(std::shared_ptr<const ByteSource> source) : source_(std::move(source)) {}

  uint64_t Size() const override { return source_->Size(); }
  Checked<std::string> Read(uint64_t offset, size_t count) const override;

 private:
  static constexpr size_t kBlockBytes = size_t{64} << 10;
  static constexpr size_t kBlocks = 8;
  struct Block {
    uint64_t at = UINT64_MAX;  // file offset, a multiple of kBlockBytes
    std::string bytes;
    uint64_t lastUse = 0;
  };
  // The block at `at`, read when it is not held; null when it cannot be read.
  const Block* BlockAt(uint64_t at) const;

  std::shared_ptr<const ByteSource> source_;
  mutable std::mutex lock_;
  mutable std::array<Block, kBlocks> blocks_;
  mutable uint64_t uses_ = 0;
};

}  // namespace tolvane
