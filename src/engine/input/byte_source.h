// Random access to the bytes of an input without holding all of it: programs and
// libraries run to hundreds of megabytes while their icons take a few kilobytes, so
// their readers fetch headers, tables and icons one span at a time.
#pragma once

#include <cstdint>
#include <memory>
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

}  // namespace tolvane
